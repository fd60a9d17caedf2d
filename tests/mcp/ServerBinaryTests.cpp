// The real program in server mode: start-up, the catalog as published, and the limits of a line.
#include "fakes/TempFolder.h"
#include "mcp/MCPServer.h"
#include "mcp/ServerProcess.h"
#include "store/LumoStore.h"
#include "store/SQLite.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

using lumo::testing::runServer;
using lumo::testing::TempFolder;
using nlohmann::json;

namespace {

// Runs the built program as a separate process, feeds it JSON-RPC requests line by line and judges
// it by its replies, its error output and how it ended. run returns all of that raw, for tests
// that expect error output or compare bytes, while replies is for sessions that should go well and
// returns the parsed lines. Tests of failed start-up or of a client that hangs up call runServer
// directly, as they need other arguments than run passes.
class ServerBinary : public ::testing::Test {
protected:
    lumo::testing::ServerRun run(const std::string& input,
                                 std::map<std::string, std::string> environment = {}) {
        // emplace leaves a LUMO_DB the caller passed as it is and otherwise keeps the run on a
        // temporary database. Runs within one test share that file.
        environment.emplace("LUMO_DB", temp.file("Lumo.sqlite"));
        return runServer({"--mcp"}, environment, input);
    }

    std::vector<json> replies(const std::string& input) {
        const auto result = run(input);
        // A clean exit and a silent error stream are part of every use. An output line that isn't
        // JSON makes parse throw, which fails the test.
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(result.errors, "");
        std::vector<json> parsed;
        std::istringstream lines(result.output);
        for (std::string line; std::getline(lines, line);)
            parsed.push_back(json::parse(line));
        return parsed;
    }

    TempFolder temp;
};

// Gives null for a name that isn't listed. Looking up a schema in that temporary gives null again,
// so the comparison fails instead of crashing.
json tool(const json& tools, const std::string& name) {
    for (const auto& entry : tools)
        if (entry["name"] == name) return entry;
    return nullptr;
}

} // namespace

TEST_F(ServerBinary, TheCatalogListsAll47ToolsInOrderWithTheirSchemas) {
    const auto answer = replies("{\"id\":1,\"method\":\"tools/list\"}\n");
    ASSERT_EQ(answer.size(), 1u);
    const auto& tools = answer[0]["result"]["tools"];
    // Stops on another count before the fixed positions up to 46 are read. A new tool means
    // changing this number, the count of unique names below and any checked position that comes
    // after it.
    ASSERT_EQ(tools.size(), 47u);
    EXPECT_EQ(tools[0]["name"], "list_apps");
    EXPECT_EQ(tools[9]["name"], "storefronts");
    EXPECT_EQ(tools[46]["name"], "record_release");
    std::set<std::string> names;
    for (const auto& entry : tools) {
        names.insert(entry["name"].get<std::string>());
        EXPECT_EQ(entry.size(), 3u);
        EXPECT_EQ(entry["inputSchema"]["type"], "object");
        EXPECT_TRUE(entry["inputSchema"]["properties"].is_object());
        EXPECT_TRUE(entry["inputSchema"]["required"].is_array());
    }
    EXPECT_EQ(names.size(), 47u);

    // Parsed JSON is compared by value, so key order and spacing don't matter here; the next test
    // compares the bytes.
    EXPECT_EQ(tool(tools, "list_apps")["inputSchema"],
              json::parse(R"({"type":"object","properties":{},"required":[]})"));
    EXPECT_EQ(tool(tools, "set_glossary")["inputSchema"], json::parse(R"({"type":"object","properties":{
        "app_id":{"type":"string"},
        "terms":{"type":"array","items":{"type":"object","properties":{"term":{"type":"string"},"note":{"type":"string"}},"required":["term"]}}},
        "required":["app_id","terms"]})"));
    EXPECT_EQ(tool(tools, "render_screenshots")["inputSchema"]["properties"]["spec"],
              json::parse(R"({"type":"object",
        "properties":{"devices":{"type":"array","items":{"type":"string"}},"shots":{"type":"array","items":{"type":"object"}},
        "style":{"type":"object"}},"required":["shots"]})"));
    EXPECT_EQ(tool(tools,
                   "submit_review")["inputSchema"]["properties"]["reviews"]["items"]["properties"]["verdict"],
              json::parse(R"({"type":"string","enum":["ok","flag"]})"));
    EXPECT_EQ(tool(tools, "restore_backup")["inputSchema"],
              json::parse(
                  R"({"type":"object","properties":{"confirm":{"type":"boolean"}},"required":["confirm"]})"));
    const auto textSpace = tool(tools, "screenshot_text_space")["inputSchema"];
    EXPECT_EQ(textSpace["required"], json::array({"texts"}));
    EXPECT_EQ(textSpace["properties"]["width"]["type"], "integer");
    EXPECT_EQ(textSpace["properties"]["headline_size"]["type"], "number");
    EXPECT_EQ(textSpace["properties"]["texts"]["description"],
              "locale \u2192 {headline, subheadline} or a list of them; \\n marks a line break");
    EXPECT_EQ(tool(tools, "drop_keyword")["inputSchema"]["required"], json::array({"app_id", "reason"}));
    EXPECT_EQ(tool(tools, "track_app")["inputSchema"]["properties"]["countries"]["description"],
              "Two-letter country codes, e.g. [\"us\",\"jp\"]");
    EXPECT_NE(tool(tools, "restore_backup")["description"].get<std::string>().find("workspace\u2019s"),
              std::string::npos);
}

// The program answers the list from text written when it was built: it must be, byte for byte, what
// the catalog renders to now, whatever the run's restriction.
TEST_F(ServerBinary, TheToolListIsTheCatalogAsRenderedNowByteForByte) {
    const std::string request = R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})";
    // The in-process server gets a database of its own and shares none with the program it is
    // compared to.
    lumo::LumoStore store(temp.file("InProcess.sqlite"));
    for (const std::map<std::string, std::string>& environment :
         {std::map<std::string, std::string>{}, {{"LUMO_PERFORMANCE_ONLY", "1"}}}) {
        lumo::MCPServer server(store, lumo::MCPServer::Clients{},
                               lumo::ServerEnvironment::fixed(environment));
        // The raw text is compared, since parsing would hide differences in key order or spacing.
        // handle returns the reply without its line break, which the program adds.
        EXPECT_EQ(run(request + "\n", environment).output, server.handle(request).value_or("") + "\n");
    }
}

TEST_F(ServerBinary, ThePromptListHasEightPromptsWithThreeRequiredArguments) {
    const auto answer = replies("{\"id\":1,\"method\":\"prompts/list\"}\n");
    ASSERT_EQ(answer.size(), 1u);
    const auto& prompts = answer[0]["result"]["prompts"];
    ASSERT_EQ(prompts.size(), 8u);
    EXPECT_EQ(prompts[0]["name"], "lumo-review-performance");
    EXPECT_EQ(prompts[7]["name"], "lumo-app-text");
    std::vector<std::string> required;
    // Collects prompt:argument pairs in listed order, so the comparison covers that order too.
    // Each argument has to carry a boolean required, because the JSON value itself is used as the
    // condition.
    for (const auto& prompt : prompts)
        for (const auto& argument : prompt["arguments"])
            if (argument["required"])
                required.push_back(prompt["name"].get<std::string>() + ":" +
                                   argument["name"].get<std::string>());
    EXPECT_EQ(required, (std::vector<std::string>{"lumo-review-performance:app", "lumo-prepare-update:app",
                                                  "lumo-app-text:language"}));
}

// The loader's own report of every library it opens (glibc's LD_DEBUG=files) shows which ones a
// session needed: the handshake needs none of the secret, network, crypto and property-list
// layers, nor ICU's shared libraries (the program carries what it uses of ICU).
TEST_F(ServerBinary, TheSecretAndNetworkLayersAreLoadedOnlyWhenAToolFirstNeedsThem) {
    const std::string handshake =
        R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18"}})"
        "\n"
        R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})"
        "\n";
    // Uses run and not replies, because the loader's report arrives on the error stream, which
    // replies expects to be empty.
    const auto listed = run(handshake, {{"LD_DEBUG", "files"}});
    EXPECT_EQ(std::count(listed.output.begin(), listed.output.end(), '\n'), 2);
    // Without this check a run that produced no report would pass the searches below, since they
    // look only for absence.
    EXPECT_NE(listed.errors.find("libc.so"), std::string::npos) << "no loader report";
    for (const char* library :
         {"libvantor-lumo-secrets", "libsecret", "libglib", "libgio", "libvantor-lumo-http", "libcurl",
          "libvantor-lumo-crypto", "libcrypto", "libicu", "libvantor-lumo-plist", "libplist"})
        EXPECT_EQ(listed.errors.find(library), std::string::npos) << library;

    // Without a session bus the Apple Ads key cannot be read: the tool says that, not that the owner
    // never added one.
    const auto called = run(
        handshake + R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"apple_ads_ideas"}})"
                    "\n",
        {{"LD_DEBUG", "files"}});
    for (const char* library :
         {"/libvantor-lumo-secrets.so", "libsecret", "/libvantor-lumo-http.so", "libcurl"})
        EXPECT_NE(called.errors.find(library), std::string::npos) << library;
    std::istringstream lines(called.output);
    std::string line;
    // The first two lines answer the handshake, so the third, which stays in line, is the tool's
    // reply. Its failure comes as ordinary result text and not as a JSON-RPC error.
    for (int i = 0; i < 3; ++i)
        std::getline(lines, line);
    EXPECT_EQ(json::parse(line)["result"]["content"][0]["text"],
              "The Apple Ads key couldn't be read: no keyring service can be reached on this computer. Start "
              "your desktop's keyring and try again.");
}

// Whatever started the server learns that it never ran: one line and a failing status.
TEST_F(ServerBinary, AStoreThatCannotOpenEndsStartUpWithOneLineAndStatus1) {
    // The database path is a folder, which SQLite can't open as a file. The arguments around --mcp
    // show that the flag is also found between others.
    const auto result = runServer({"first", "--mcp", "last"}, {{"LUMO_DB", temp.path().string()}},
                                  "{\"id\":1,\"method\":\"ping\"}\n");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.output, "");
    EXPECT_TRUE(result.errors.starts_with("Vantor Lumo MCP failed to start: ")) << result.errors;
    // A single line break that is also the last character, as checked next, means exactly one
    // line.
    EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1);
    EXPECT_EQ(result.errors.back(), '\n');

    // A store that lost a table would otherwise take every call and log none of them.
    const std::string path = temp.file("Lumo.sqlite");
    { lumo::LumoStore store(path); }
    // The store is closed at the end of its block and this temporary at the end of the statement,
    // so the program starts with no other connection open. The file is still a working SQLite
    // database, so it is the missing table that has to stop start-up.
    lumo::SQLite(path).exec("DROP TABLE agent_activity");
    const auto damaged = runServer({"--mcp"}, {{"LUMO_DB", path}}, "{\"id\":1,\"method\":\"ping\"}\n");
    EXPECT_EQ(damaged.exitStatus, 1);
    EXPECT_EQ(damaged.output, "");
    EXPECT_EQ(damaged.errors, "Vantor Lumo MCP failed to start: Lumo's database at " + path +
                                  " is damaged or isn't a Lumo database. Restore a backup of it, or move it "
                                  "aside so Lumo starts a new one.\n");
}

TEST_F(ServerBinary, AnOversizedOrDeepLineIsRefusedAndTheLoopGoesOn) {
    // 32 << 20 is 33554432, the limit in the message. The padding alone is one byte longer, so the
    // line is over it whatever the rest adds.
    const std::string oversized =
        "{\"id\":1,\"method\":\"ping\",\"pad\":\"" + std::string((32u << 20) + 1, 'x') + "\"}\n";
    // The brackets are never closed, so the line isn't valid JSON either. The reply must name the
    // depth, which means that nesting past 256 is noticed before the text runs out.
    const std::string deep = "{\"id\":2,\"method\":\"ping\",\"p\":" + std::string(100000, '[') + "}\n";
    // The last ping has no line break and must still be answered at the end of input. replies also
    // checks that the two refused lines leave exit status 0 and no error output.
    const auto answer = replies(oversized + deep + "{\"id\":3,\"method\":\"ping\"}");
    ASSERT_EQ(answer.size(), 3u);
    EXPECT_EQ(answer[0]["error"],
              json({{"code", -32700}, {"message", "Parse error: the line is longer than 33554432 bytes."}}));
    EXPECT_EQ(
        answer[1]["error"],
        json({{"code", -32700}, {"message", "Parse error: the message nests deeper than 256 levels."}}));
    EXPECT_EQ(answer[2], json::parse(R"({"jsonrpc":"2.0","id":3,"result":{}})"));
}

TEST_F(ServerBinary, AClientThatClosesItsEndLeavesTheServerToExitCleanly) {
    const auto result =
        runServer({"--mcp"}, {{"LUMO_DB", temp.file("Lumo.sqlite")}},
                  "{\"id\":1,\"method\":\"tools/list\"}\n{\"id\":2,\"method\":\"ping\"}\n", true);
    // Writing to a pipe that nobody reads raises SIGPIPE, which ends a process by default. Signal
    // 0 together with status 0 means that the server left by itself.
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.errors, "");
}
