#include "fakes/ManualClock.h"
#include "fakes/TempFolder.h"
#include "mcp/MCPServer.h"
#include "store/LumoStore.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>

using lumo::LumoStore;
using lumo::MCPLimits;
using lumo::MCPServer;
using lumo::ServerEnvironment;
using nlohmann::json;

namespace {

class MCPServerTest : public ::testing::Test {
protected:
    MCPServer& server(std::map<std::string, std::string> environment = {}, MCPLimits limits = {}) {
        server_ = std::make_unique<MCPServer>(
            store, MCPServer::Clients{}, ServerEnvironment::fixed(std::move(environment)), clock, limits);
        return *server_;
    }

    json reply(MCPServer& on, const std::string& line) {
        const auto text = on.handle(line);
        EXPECT_TRUE(text.has_value()) << line;
        return text ? json::parse(*text) : json();
    }

    json callResult(MCPServer& on, const std::string& tool, const json& arguments) {
        return reply(
            on,
            json{{"id", 1}, {"method", "tools/call"}, {"params", {{"name", tool}, {"arguments", arguments}}}}
                .dump())["result"];
    }

    lumo::testing::TempFolder temp;
    LumoStore store{temp.file("Lumo.sqlite")};
    lumo::testing::ManualClock clock;
    std::unique_ptr<MCPServer> server_;
};

json errorReply(int code, const std::string& message, const json& id = nullptr) {
    return {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}};
}

} // namespace

TEST_F(MCPServerTest, LinesThatAreNotRequestsGetAnErrorSayingWhy) {
    auto& on = server();
    const std::string notJSON = "Parse error: the line is not valid JSON (at byte ";
    const std::string batch =
        "Invalid Request: batches are not supported; send each request on a line of its own.";
    const std::string noMethod = "Invalid Request: the message has no \"method\".";
    const std::vector<std::pair<std::string, json>> cases = {
        {"nope", errorReply(-32700, notJSON + "2).")},
        {"  ", errorReply(-32700, notJSON + "3).")},
        {"{\"id\":1,\"method\":\"ping\",}", errorReply(-32700, notJSON + "25).")},
        {"{\"id\":1,\"method\":\"ping\"} {}", errorReply(-32700, notJSON + "26).")},
        {"{\"id\":1,\"method\":\"p\xffng\"}", errorReply(-32700, notJSON + "20).")},
        {"{\"id\":1,\"method\":\"ping\",\"n\":1e99999}",
         errorReply(-32700, "Parse error: the line could not be read as JSON.")},
        {"[]", errorReply(-32600, batch)},
        {"[{\"id\":1,\"method\":\"ping\"}]", errorReply(-32600, batch)},
        {"\"ping\"", errorReply(-32600, "Invalid Request: a message is a JSON object.")},
        {"{}", errorReply(-32600, noMethod)},
        {"{\"id\":1}", errorReply(-32600, noMethod, 1)},
        {"{\"id\":\"r-2\",\"result\":{}}", errorReply(-32600, noMethod, "r-2")},
        {"{\"id\":3,\"method\":7}", errorReply(-32600, "Invalid Request: \"method\" is not text.", 3)},
        {"{\"method\":null}", errorReply(-32600, "Invalid Request: \"method\" is not text.")},
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(reply(on, line), expected) << line;
}

TEST_F(MCPServerTest, ALoneSurrogateIsReadAsAReplacementCharacterAndTheRequestAnswered) {
    auto& on = server();
    // The prompt repeats its "app" argument.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\\ud800", "\ufffd"},
        {"a\\udc00b", "a\ufffdb"},
        {"\\ud83d\\u0041", "\ufffdA"},
        {"\\uD800\\uD800", "\ufffd\ufffd"},
        {"\\uD83D\\uDE00", "\U0001F600"},
        {"\\\\ud800", "\\ud800"},
        {"\\\"\\udbff", "\"\ufffd"},
    };
    for (const auto& [escaped, text] : cases) {
        const auto answer = reply(
            on, R"({"id":5,"method":"prompts/get","params":{"name":"lumo-app-text","arguments":{"app":")" +
                    escaped + R"(","language":"de"}}})");
        EXPECT_EQ(answer["id"], 5) << escaped;
        EXPECT_NE(answer["result"]["messages"][0]["content"]["text"].get<std::string>().find(
                      "translate " + text + "'s in-app strings"),
                  std::string::npos)
            << escaped;
    }
}

// Read as U+FFFD, an id with a lone surrogate would come back as another id, which the client could
// never match to its request: the reply carries it as it came, compact.
TEST_F(MCPServerTest, AnIDWithALoneSurrogateComesBackAsItCame) {
    auto& on = server();
    const std::string pong = R"(,"jsonrpc":"2.0","result":{}})";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"id":"\ud800","method":"ping"})", R"({"id":"\ud800")" + pong},
        {R"({ "method" : "ping", "id" : "a\uDC00b\"\\" })", R"({"id":"a\uDC00b\"\\")" + pong},
        {R"({"id":{"k": ["\ud800", 1]},"method":"ping"})", R"({"id":{"k":["\ud800",1]})" + pong},
        {R"({"id":1,"method":"ping","params":{"id":"\ud800"},"id":"\udbff"})", R"({"id":"\udbff")" + pong},
        {R"({"\u0069d":"\ud800","method":"ping"})", R"({"id":"\ud800")" + pong},
        {R"({"id":"\ud800"})",
         R"({"error":{"code":-32600,"message":"Invalid Request: the message has no \"method\"."},)"
         R"("id":"\ud800","jsonrpc":"2.0"})"},
        {R"({"id":"\ud800","method":"nope"})",
         R"({"error":{"code":-32601,"message":"Unknown method nope"},"id":"\ud800","jsonrpc":"2.0"})"},
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(on.handle(line), expected) << line;
    EXPECT_TRUE(
        on.handle(R"({"id":"\ud800","method":"tools/list"})")->starts_with(R"({"id":"\ud800","jsonrpc")"));
    EXPECT_EQ(reply(on, R"({"id":"\ud83d\ude00","method":"ping","params":{"a":"\ud800"}})")["id"],
              "\U0001F600")
        << "only the id is given back as it came";
}

TEST_F(MCPServerTest, NotificationsAreNeverExecutedNorAnswered) {
    auto& on = server();
    EXPECT_FALSE(on.handle(R"({"method":"ping"})"));
    EXPECT_FALSE(on.handle(R"({"method":"initialize","params":{"clientInfo":{"name":"codex"}}})"));
    EXPECT_FALSE(on.handle(R"({"method":"tools/call","params":{"name":"list_apps"}})"));
    EXPECT_EQ(on.clientName(), "agent");
    EXPECT_FALSE(store.setting("agent-family:codex"));
}

TEST_F(MCPServerTest, IDsAreEchoedWithTheirJSONType) {
    auto& on = server();
    for (const json& id :
         {json(7), json("seven"), json(nullptr), json(1.5), json::array({1, "x"}), json{{"a", 1}}}) {
        const auto answer = reply(on, json{{"id", id}, {"method", "ping"}}.dump());
        EXPECT_EQ(answer, (json{{"jsonrpc", "2.0"}, {"id", id}, {"result", json::object()}})) << id;
    }
}

TEST_F(MCPServerTest, UnknownMethodsAndPromptsNameWhatWasAsked) {
    auto& on = server();
    EXPECT_EQ(reply(on, R"({"id":4,"method":"Tools/List"})")["error"],
              (json{{"code", -32601}, {"message", "Unknown method Tools/List"}}));
    const auto longMethod = json{{"id", 7}, {"method", std::string(100'000, 'm') + '\0'}}.dump();
    EXPECT_EQ(reply(on, longMethod)["error"]["message"], "Unknown method " + std::string(60, 'm') + "\u2026")
        << "a refused method is quoted by a short prefix, not whole";
    EXPECT_EQ(reply(on, json{{"id", 8}, {"method", std::string("a\0b", 3)}}.dump())["error"]["message"],
              "Unknown method a\\u0000b");
    EXPECT_EQ(
        reply(on, R"({"id":5,"method":"prompts/get","params":{"name":"LUMO-REVIEW"}})"),
        (json{{"jsonrpc", "2.0"}, {"id", 5}, {"error", {{"code", -32602}, {"message", "Unknown prompt"}}}}));
    EXPECT_EQ(reply(on, R"({"id":6,"method":"prompts/get","params":{"name":3}})")["error"]["code"], -32602);
}

TEST_F(MCPServerTest, InitializeAnswersAProtocolVersionThisServerSpeaks) {
    auto& on = server();
    const auto version = [&](const json& params) {
        return reply(on, json{{"id", 1}, {"method", "initialize"}, {"params", params}}
                             .dump())["result"]["protocolVersion"];
    };
    for (const char* spoken : {"2025-11-25", "2025-06-18", "2025-03-26", "2024-11-05", "2024-10-07"})
        EXPECT_EQ(version({{"protocolVersion", spoken}}), spoken);
    for (const json& other : {json("1999-01-01"), json("2099-01-01"), json(""), json("2025-06-18 "),
                              json(20250618), json(nullptr)})
        EXPECT_EQ(version({{"protocolVersion", other}}), "2025-11-25") << other;
    EXPECT_EQ(version(json::object()), "2025-11-25");
    const auto result = reply(on, R"({"id":1,"method":"initialize"})")["result"];
    EXPECT_EQ(result["serverInfo"], (json{{"name", "vantor-lumo"}, {"version", "0.1.0"}}));
    EXPECT_EQ(result["capabilities"],
              json::parse(R"({"tools":{"listChanged":false},"prompts":{"listChanged":false}})"));
    EXPECT_TRUE(result["instructions"].get<std::string>().starts_with("Vantor Lumo localizes"));
}

// The tools tell agents that their oks approve drafts outside the main language; the instructions
// must not say otherwise.
TEST_F(MCPServerTest, TheInstructionsSayWhatAgentsOksApprove) {
    const auto instructions =
        reply(server(), R"({"id":1,"method":"initialize"})")["result"]["instructions"].get<std::string>();
    EXPECT_EQ(instructions.find("You can't approve or upload"), std::string::npos);
    EXPECT_NE(instructions.find("Outside the main language, other agents' oks in submit_review approve"),
              std::string::npos);
    EXPECT_NE(instructions.find("The owner approves the main language"), std::string::npos);
}

// Every text that says who approves a draft says the whole rule, so no agent reads one ok of its
// own company as enough; set_countries says its list replaces the tracked one.
TEST_F(MCPServerTest, TextsAgentsActOnStateTheRulesWhole) {
    auto& on = server();
    const auto oneLine = [](std::string text) {
        std::replace(text.begin(), text.end(), '\n', ' ');
        return text;
    };
    std::map<std::string, std::string> texts{
        {"instructions", oneLine(reply(on, R"({"id":1,"method":"initialize"})")["result"]["instructions"])}};
    const auto listed = reply(on, R"({"id":2,"method":"tools/list"})");
    for (const auto& tool : listed["result"]["tools"])
        texts[tool["name"]] = tool["description"];
    const std::string rule = "an ok from a different AI company than the writer, or two separate oks";
    const std::vector<std::pair<std::string, std::string>> promises = {
        {"instructions", "Outside the main language, other agents' oks in submit_review approve listing drafts, "
                         "purchase texts and screenshot words: " + rule + "."},
        {"propose_listing", rule},
        {"propose_purchase_text", "other agents approve it in submit_review: " + rule},
        {"propose_screenshot_copy", rule},
        {"set_countries", "The list replaces the tracked one"},
    };
    for (const auto& [where, promise] : promises)
        EXPECT_NE(texts[where].find(promise), std::string::npos) << where << ": " << texts[where];
}

TEST_F(MCPServerTest, ReplyLinesAreCompactWithSlashesAndTextUnescaped) {
    auto& on = server();
    const auto line = on.handle(
        R"({"id":"a/b","method":"prompts/get","params":{"name":"lumo-app-text","arguments":{"app":"https://x.example/ä","language":"de"}}})");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->find('\n'), std::string::npos);
    EXPECT_NE(line->find(R"("id":"a/b")"), std::string::npos);
    EXPECT_NE(line->find("https://x.example/ä's in-app strings into de."), std::string::npos);
}

TEST_F(MCPServerTest, ResultsThatCannotBeWrittenBecomeAnInternalErrorWithTheID) {
    EXPECT_EQ(
        json::parse(MCPServer::resultLine({{"text", "bad \xc3\x28 byte"}}, 9)),
        (json{{"jsonrpc", "2.0"},
              {"id", 9},
              {"error",
               {{"code", -32603}, {"message", "Internal error: the reply could not be written as JSON."}}}}));
}

TEST_F(MCPServerTest, TheLoopSkipsBlankLinesAndAnswersInOrderUntilInputEnds) {
    auto& on = server();
    std::istringstream input(
        "\n{\"id\":1,\"method\":\"ping\"}\r\n\n{\"method\":\"ping\"}\n{\"id\":2,\"method\":\"ping\"}");
    std::ostringstream output;
    on.run(input, output);
    EXPECT_EQ(output.str(),
              "{\"id\":1,\"jsonrpc\":\"2.0\",\"result\":{}}\n{\"id\":2,\"jsonrpc\":\"2.0\",\"result\":{}}\n");
}

TEST_F(MCPServerTest, OversizedAndDeeplyNestedLinesGetAParseErrorNamingTheLimitAndTheLoopGoesOn) {
    auto& on = server({}, MCPLimits{.maxLineBytes = 64, .maxNesting = 8});
    const std::string tooLong = "{\"id\":1,\"method\":\"ping\",\"pad\":\"" + std::string(100, 'x') + "\"}";
    const std::string deep =
        "{\"id\":1,\"method\":\"ping\",\"p\":" + std::string(8, '[') + std::string(8, ']') + "}";
    const std::string deepInString = "{\"id\":3,\"method\":\"ping\",\"p\":\"[[[[[[[[[[\"}";
    std::istringstream input(tooLong + "\n" + deep + "\n" + deepInString +
                             "\n{\"id\":2,\"method\":\"ping\"}\n");
    std::ostringstream output;
    on.run(input, output);
    EXPECT_EQ(
        output.str(),
        errorReply(-32700, "Parse error: the line is longer than 64 bytes.").dump() + "\n" +
            errorReply(-32700, "Parse error: the message nests deeper than 8 levels.").dump() +
            "\n{\"id\":3,\"jsonrpc\":\"2.0\",\"result\":{}}\n{\"id\":2,\"jsonrpc\":\"2.0\",\"result\":{}}\n");
}

TEST_F(MCPServerTest, ALineAtTheCapIsStillRead) {
    const std::string line = "{\"id\":1,\"method\":\"ping\",\"pad\":\"" + std::string(20, 'x') + "\"}";
    auto& on = server({}, MCPLimits{.maxLineBytes = line.size(), .maxNesting = 8});
    std::istringstream input(line + "\n");
    std::ostringstream output;
    on.run(input, output);
    EXPECT_EQ(output.str(), "{\"id\":1,\"jsonrpc\":\"2.0\",\"result\":{}}\n");
}

TEST_F(MCPServerTest, ToolListAndPerformanceOnlyRuns) {
    const auto names = [&](MCPServer& on) {
        std::vector<std::string> listed;
        const auto answer = reply(on, R"({"id":1,"method":"tools/list"})");
        for (const auto& tool : answer["result"]["tools"])
            listed.push_back(tool["name"]);
        return listed;
    };
    EXPECT_EQ(names(server()).size(), 47u);
    EXPECT_EQ(names(server({{"LUMO_PERFORMANCE_ONLY", "true"}})).size(), 47u);
    EXPECT_EQ(names(server({{"LUMO_PERFORMANCE_ONLY", "1"}})),
              (std::vector<std::string>{"get_listing", "storefronts", "get_board", "get_audit",
                                        "keyword_history", "release_plan", "store_visibility"}));
}

TEST_F(MCPServerTest, ToolFailuresAreEnvelopesNeverJSONRPCErrors) {
    auto& on = server();
    EXPECT_EQ(
        callResult(on, "List_apps", json::object()),
        (json{{"content", {{{"type", "text"}, {"text", "Unknown tool List_apps"}}}}, {"isError", true}}));
    EXPECT_EQ(callResult(on, "get_listing", {{"app_id", 123}})["content"][0]["text"],
              "Unexpected data: app_id must be a string, not 123.");
    EXPECT_EQ(callResult(on, std::string("list\0apps", 9), json::object())["content"][0]["text"],
              "Unknown tool list\\u0000apps");
    EXPECT_EQ(callResult(on, std::string(100'000, 'x'), json::object())["content"][0]["text"],
              "Unknown tool " + std::string(60, 'x') + "\u2026");
    EXPECT_EQ(callResult(on, "account_apps", {{"x", 1}})["content"][0]["text"],
              "Sign in with Vantor to reach App Store Connect (Vantor Lumo \u2192 Settings).");
    const std::string missing = "Unexpected data: Missing name: tools/call names the tool to run in "
                                "params.name; tools/list gives the names.";
    for (const char* params : {R"({"arguments":[]})", R"({"name":""})", R"({"name":7})"}) {
        const auto result =
            reply(on, std::string(R"({"id":1,"method":"tools/call","params":)") + params + "}")["result"];
        EXPECT_EQ(result["content"][0]["text"], missing) << params;
        EXPECT_EQ(result["isError"], true) << params;
    }
}

// Positional or other non-object params, read as empty, would run a call without what the client
// meant to send ("arguments": ["chess"] answering "Missing app_id").
TEST_F(MCPServerTest, ParamsAndArgumentsThatAreNotObjectsAreRefusedByName) {
    auto& on = server();
    const std::vector<std::pair<std::string, json>> refused = {
        {R"({"id":1,"method":"initialize","params":[]})",
         errorReply(-32602, "Invalid params: \"params\" must be an object, not an array.", 1)},
        {R"({"id":"p","method":"ping","params":"x"})",
         errorReply(-32602, "Invalid params: \"params\" must be an object, not a string.", "p")},
        {R"({"id":2,"method":"tools/call","params":7})",
         errorReply(-32602, "Invalid params: \"params\" must be an object, not 7.", 2)},
        {R"({"id":3,"method":"prompts/get","params":{"name":"lumo-app-text","arguments":["de"]}})",
         errorReply(-32602, "Invalid params: \"arguments\" must be an object, not an array.", 3)},
    };
    for (const auto& [line, expected] : refused)
        EXPECT_EQ(reply(on, line), expected) << line;
    EXPECT_EQ(reply(on, R"({"id":4,"method":"ping","params":null})")["result"], json::object());
    EXPECT_FALSE(on.handle(R"({"method":"notifications/initialized","params":[]})")) << "a notification gets no reply";

    const std::string arguments = "Unexpected data: \"arguments\" must be an object, not ";
    const std::string how = " Send the tool's arguments as an object, as tools/list describes them.";
    EXPECT_EQ(callResult(on, "get_listing", {"chess"}),
              (json{{"content", {{{"type", "text"}, {"text", arguments + "an array." + how}}}}, {"isError", true}}));
    EXPECT_EQ(callResult(on, "list_apps", "all")["content"][0]["text"], arguments + "a string." + how);
    EXPECT_EQ(callResult(on, "get_listing", nullptr)["content"][0]["text"], "Unexpected data: Missing app_id")
        << "null arguments are none";
}

TEST_F(MCPServerTest, RunRestrictionsRefuseBeforeTheToolRuns) {
    struct Case {
        std::map<std::string, std::string> environment;
        std::string tool;
        json arguments;
        std::string text; // empty: the call passes the restrictions
    };
    const std::string performance = "Unexpected data: This run reads ASO performance.";
    const std::string scoped = "Unexpected data: This run is scoped to the selected app.";
    const std::vector<Case> cases = {
        {{{"LUMO_PERFORMANCE_ONLY", "1"}}, "propose_listing", {{"app_id", "a"}}, performance},
        {{{"LUMO_PERFORMANCE_ONLY", "1"}}, "apple_ads_ideas", json::object(), performance},
        {{{"LUMO_PERFORMANCE_ONLY", "1"}, {"LUMO_RUN_APP", "a"}},
         "record_release",
         {{"app_id", "a"}},
         performance},
        {{{"LUMO_PERFORMANCE_ONLY", "yes"}}, "apple_ads_ideas", json::object(), ""},
        {{{"LUMO_RUN_APP", "a"}}, "list_apps", json::object(), scoped},
        {{{"LUMO_RUN_APP", "a"}}, "get_listing", {{"app_id", "b"}}, scoped},
        {{{"LUMO_RUN_APP", "a"}}, "get_listing", {{"app_id", 1}}, scoped},
        {{{"LUMO_RUN_APP", "a"}}, "apple_ads_ideas", {{"app_id", "a"}}, ""},
        {{{"LUMO_RUN_APP", "a"}}, "apple_ads_ideas", json::object(), ""},
        {{{"LUMO_RUN_APP", ""}}, "apple_ads_ideas", {{"app_id", "a"}}, scoped},
    };
    for (const auto& c : cases) {
        const auto result = callResult(server(c.environment), c.tool, c.arguments);
        if (c.text.empty())
            EXPECT_NE(result["content"][0]["text"], scoped) << c.tool;
        else
            EXPECT_EQ(result, (json{{"content", {{{"type", "text"}, {"text", c.text}}}}, {"isError", true}}))
                << c.tool;
    }
}

// The list is written from the entries' text; it must be the reply the whole catalog makes as JSON.
TEST_F(MCPServerTest, TheToolListLineIsTheCatalogWrittenAsOneReply) {
    const std::set<std::string> performance = {"release_plan", "store_visibility", "get_audit",  "get_board",
                                               "get_listing",  "keyword_history",  "storefronts"};
    for (const bool performanceOnly : {false, true}) {
        auto tools = json::array();
        for (auto& tool : MCPServer::toolCatalog())
            if (!performanceOnly || performance.contains(tool.name))
                tools.push_back(
                    {{"name", tool.name}, {"description", tool.description}, {"inputSchema", tool.schema}});
        auto& on = performanceOnly ? server({{"LUMO_PERFORMANCE_ONLY", "1"}}) : server();
        for (const json& id : {json(7), json("seven")})
            EXPECT_EQ(
                on.handle(json{{"jsonrpc", "2.0"}, {"id", id}, {"method", "tools/list"}}.dump()).value_or(""),
                MCPServer::resultLine({{"tools", tools}}, id))
                << performanceOnly;
    }
}

// The server runs on whatever computer the agent does; a "Mac" it mentions may only be Apple's
// devices (a Mac app, a Mac screenshot canvas), never the machine the program runs on.
TEST_F(MCPServerTest, TextsSentToAgentsSpeakOfThisComputerNotOfAMac) {
    auto& on = server();
    std::vector<std::string> sent = {on.handle(R"({"id":1,"method":"initialize","params":{}})").value_or(""),
                                     on.handle(R"({"id":2,"method":"tools/list"})").value_or(""),
                                     on.handle(R"({"id":3,"method":"prompts/list"})").value_or("")};
    const json prompts = reply(on, R"({"id":4,"method":"prompts/list"})")["result"]["prompts"];
    ASSERT_EQ(prompts.size(), 8u);
    for (const auto& prompt : prompts)
        for (const json& arguments :
             {json::object(), json{{"app", "Acme"}, {"languages", "de"}, {"language", "de"}}})
            sent.push_back(on.handle(json{{"id", 5},
                                          {"method", "prompts/get"},
                                          {"params", {{"name", prompt["name"]}, {"arguments", arguments}}}}
                                         .dump())
                               .value_or(""));
    // "Mac" as a word, and the word after it ("Mac's" has none).
    const std::regex mac(R"((macOS|\bMac\b)(?:\s+(\w+))?)");
    const std::set<std::string> appleDevices = {"app", "apps", "screenshot", "screenshots", "canvas"};
    for (const auto& line : sent) {
        ASSERT_FALSE(line.empty());
        for (std::sregex_iterator match(line.begin(), line.end(), mac), end; match != end; ++match)
            EXPECT_TRUE((*match)[1] == "Mac" && appleDevices.contains((*match)[2].str()))
                << "\"" << match->str() << "\" in \"…"
                << line.substr(static_cast<std::size_t>(std::max<std::ptrdiff_t>(match->position() - 60, 0)),
                               120)
                << "…\"";
    }
}

TEST_F(MCPServerTest, AppleAdsToolsAnswerThatAppleAdsIsNotConnected) {
    auto& on = server();
    for (const auto* tool : {"apple_ads_popularity", "apple_ads_ideas"})
        EXPECT_EQ(
            callResult(on, tool, json::object()),
            (json{{"content",
                   {{{"type", "text"},
                     {"text", "Apple Ads isn't connected. The owner adds it in Settings \u2192 Apple Ads "
                              "(docs/APPLE_ADS_SETUP.md)."}}}},
                  {"isError", false}}));
}

TEST_F(MCPServerTest, DispatchChecksRunInOrderBeforeTheBody) {
    auto& on = server();
    struct Case {
        std::string tool;
        json arguments;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"restore_backup",
         {{"confirm", "true"}},
         "Unexpected data: confirm must be true or false, not a string."},
        {"restore_backup",
         {{"confirm", false}},
         "Unexpected data: Confirm the owner wants to restore into this empty database."},
        {"track_app", json::object(), "Unexpected data: Missing bundle_id"},
        {"track_app",
         {{"bundle_id", "com.a"}},
         "Sign in with Vantor to reach App Store Connect (Vantor Lumo \u2192 Settings)."},
        {"suggest", {{"country", "us"}}, "Unexpected data: Missing prefix"},
        {"research_keywords",
         {{"country", "DE"}, {"terms", {"a", 1}}},
         "Unexpected data: terms[1] must be a string, not 1."},
        {"research_keywords",
         {{"country", "DE"}, {"terms", json::array()}},
         "Unexpected data: terms is empty"},
        {"research_keywords",
         {{"country", "de"}, {"terms", {"ok", "Subtitle \u2014 English meaning "}}},
         "Unexpected data: Replace the template label \u201cSubtitle \u2014 English meaning \u201d with a "
         "real search term."},
        {"drop_keyword", {{"app_id", "a"}, {"term", "x"}}, "Unexpected data: Missing reason"},
        {"drop_keyword",
         {{"app_id", "a"}, {"reason", "r"}, {"term", "x"}},
         "Unexpected data: Pass term or terms, and country or countries."},
        {"import_source_screenshots",
         {{"shots", {1}}},
         "Unexpected data: shots[0] must be an object, not 1."},
        {"import_source_screenshots", json::object(),
         "Unexpected data: Supply an ordered list of source captures and their titles."},
        {"screenshot_text_space", {{"width", 100}}, "Unexpected data: Give device, or width and height."},
        {"screenshot_text_space",
         {{"width", 100}, {"height", 200}, {"texts", {{"de", "plain"}}}},
         "Unexpected data: texts.de must be an array of objects, not a string."},
        {"screenshot_text_space", {{"width", 100}, {"height", 200}}, "Unexpected data: Missing texts"},
        {"import_source_screenshots",
         {{"shots", {{{"path", "/a.png"}}}}},
         "Unexpected data: Missing shots[0].headline"},
        {"import_source_screenshots",
         {{"shots", {{{"path", "/a.png"}, {"headline", "Hi"}, {"subheadline", 3}}}}, {"app_id", "a"}},
         "Unexpected data: shots[0].subheadline must be a string, not 3."},
        {"import_source_screenshots",
         {{"shots", {{{"path", "/a.png"}, {"headline", "Hi"}}}}, {"app_id", "a"}},
         "Unexpected data: Missing device"},
        {"record_release", {{"live_date", "2024/03/01"}}, "Unexpected data: live_date must be YYYY-MM-DD"},
        {"record_release",
         {{"live_date", "2024-02-30"}, {"app_id", "a"}},
         "Unexpected data: live_date must be YYYY-MM-DD"},
        {"record_release", {{"live_date", "2024-02-29"}}, "Unexpected data: Missing app_id"},
        {"record_release", {{"live_date", "2024-1-1"}}, "Unexpected data: live_date must be YYYY-MM-DD"},
        {"record_release", {{"live_date", "2024-01-01 "}}, "Unexpected data: live_date must be YYYY-MM-DD"},
        {"record_release", {{"live_date", "2024-13-01"}}, "Unexpected data: live_date must be YYYY-MM-DD"},
        {"record_release",
         {{"live_date", "\u0662\u0660\u0662\u0664-01-01"}},
         "Unexpected data: live_date must be YYYY-MM-DD"},
        {"record_release", {{"live_date", "2023-02-28"}}, "Unexpected data: Missing app_id"},
        {"get_proposals", {{"locale", "de"}}, "Unexpected data: Missing app_id"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(callResult(on, c.tool, c.arguments)["content"][0]["text"], c.text) << c.tool;
}

TEST_F(MCPServerTest, AToolCallBeforeInitializeSettlesTheName) {
    auto& on = server();
    callResult(on, "apple_ads_ideas", json::object());
    reply(on, R"({"id":2,"method":"initialize","params":{"clientInfo":{"name":"Claude Code"}}})");
    EXPECT_EQ(on.clientName(), "agent");
}

namespace {

// Counts what the server asks of its clients; it has none to give.
class CountingClientSource final : public MCPServer::ClientSource {
public:
    lumo::AppStoreConnect* asc() override { return ++asked, nullptr; }
    lumo::PublicStore* publicStore() override { return ++asked, nullptr; }
    lumo::AppleAds* ads() override { return ++asked, nullptr; }
    lumo::Tracker* tracker() override { return ++asked, nullptr; }
    const lumo::VantorAccount* vantor() override { return ++asked, nullptr; }
    int asked = 0;
};

} // namespace

TEST_F(MCPServerTest, ClientsAreAskedForOnlyByToolsThatNeedThem) {
    CountingClientSource clients;
    MCPServer on(store, clients, ServerEnvironment::fixed({}), clock);
    for (const char* line : {R"({"id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18"}})",
                             R"({"id":2,"method":"tools/list"})", R"({"id":3,"method":"prompts/list"})",
                             R"({"id":4,"method":"ping"})"})
        reply(on, line);
    EXPECT_EQ(callResult(on, "list_apps", json::object())["isError"], false);
    EXPECT_EQ(clients.asked, 0);

    EXPECT_EQ(callResult(on, "account_apps", json::object())["isError"], true);
    EXPECT_EQ(clients.asked, 1);
}
