#include "mcp/ToolCallFixture.h"

namespace lumo::testing {
namespace {

using nlohmann::json;

class SuggestToolTests : public ToolCallFixture {};

TEST_F(SuggestToolTests, AnswersTheHintsInTheirOrderOneALine) {
    appStore.setHints(" budget ", {"budget planner", "budget app", "budget tracker"});
    for (const std::string country : {"de", "DE"}) {
        const auto answer = call("suggest", {{"country", country}, {"prefix", " budget "}});
        EXPECT_FALSE(answer.isError);
        EXPECT_EQ(answer.text, "budget planner\nbudget app\nbudget tracker");
    }
    const auto requests = appStore.requests(FakeAppStore::hintsPath);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].queryValue("term"), " budget ");
    EXPECT_TRUE(requests[0].header("X-Apple-Store-Front"));
    EXPECT_EQ(requests[0].header("X-Apple-Store-Front"), requests[1].header("X-Apple-Store-Front"));
    EXPECT_EQ(requests[0].target, requests[1].target);
}

TEST_F(SuggestToolTests, NoHintsIsAnEmptySuccess) {
    const auto answer = call("suggest", {{"country", "fr"}, {"prefix", "zzz"}});
    EXPECT_FALSE(answer.isError);
    EXPECT_EQ(answer.text, "");
}

TEST_F(SuggestToolTests, BadArgumentsAndRefusalsAreErrors) {
    appStore.server().on("GET", FakeAppStore::hintsPath, FakeResponse{503, {}, "busy"});
    const std::vector<std::pair<json, std::string>> cases = {
        {json::object(), "Unexpected data: Missing prefix"},
        {{{"country", "de"}, {"prefix", "  \t"}}, "Unexpected data: prefix is empty. Pass the first letters people type."},
        {{{"prefix", "budget"}}, "Unexpected data: Missing country"},
        {{{"country", "zz"}, {"prefix", "budget"}}, "Search isn't available for ZZ."},
        {{{"country", "de"}, {"prefix", "budget"}}, "Apple returned 503. Suggestions failed for \"budget\"."},
    };
    for (const auto& [arguments, error] : cases) {
        const auto answer = call("suggest", arguments);
        EXPECT_TRUE(answer.isError) << arguments;
        EXPECT_EQ(answer.text, error) << arguments;
    }
    EXPECT_EQ(appStore.requests(FakeAppStore::hintsPath).size(), 1u);
}

TEST_F(SuggestToolTests, AStoreThatCannotBeReachedIsANetworkProblem) {
    const std::string closed = [] {
        FakeHTTPServer gone;
        return gone.baseURL();
    }();
    publicStore = std::make_shared<PublicStore>(appStore.client(), PublicStore::Hosts{closed, closed, closed},
                                                PublicStore::Pacing{40, 18, &clock, &sleeper});
    server();
    const auto answer = call("suggest", {{"country", "de"}, {"prefix", "budget"}});
    EXPECT_TRUE(answer.isError);
    EXPECT_EQ(answer.text, "Network problem: Couldn't connect to the server.");
}

} // namespace
} // namespace lumo::testing
