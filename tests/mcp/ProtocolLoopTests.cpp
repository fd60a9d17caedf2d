// The line loop while a tool call waits on the network: pings, cancellation and the order of replies.
#include "mcp/KeywordToolFixture.h"
#include "mcp/ScriptedStreams.h"
#include "store/AgentActivity.h"

#include <istream>
#include <ostream>
#include <thread>

namespace lumo::testing {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

class ProtocolLoopTest : public KeywordToolTest {
protected:
    void SetUp() override {
        // Suggestions that come only when the test releases them (or the fake shuts down).
        appStore.server().on("GET", FakeAppStore::hintsPath,
                             FakeResponse{200,
                                          {{"Content-Type", "application/x-plist"}},
                                          FakeAppStore::hintsAnswer({"notes app"}),
                                          60s});
        running = std::thread([this] { server->run(in, out, ending.get_token()); });
    }

    void TearDown() override {
        appStore.server().release();
        input.close();
        if (running.joinable()) running.join();
    }

    // Ends input and waits for the server to finish everything it took.
    std::vector<json> finish() {
        input.close();
        running.join();
        return replies(output.lines());
    }

    static std::string suggestCall(int id) {
        return json{
                   {"id", id},
                   {"method", "tools/call"},
                   {"params", {{"name", "suggest"}, {"arguments", {{"prefix", "notes"}, {"country", "us"}}}}}}
                   .dump() +
               "\n";
    }

    static std::string cancellation(const json& id) {
        return json{{"jsonrpc", "2.0"},
                    {"method", "notifications/cancelled"},
                    {"params", {{"requestId", id}, {"reason", "The user pressed stop."}}}}
                   .dump() +
               "\n";
    }

    static std::vector<json> replies(const std::vector<std::string>& lines) {
        std::vector<json> parsed;
        for (const auto& line : lines)
            parsed.push_back(json::parse(line));
        return parsed;
    }

    static std::vector<json> ids(const std::vector<json>& replies) {
        std::vector<json> found;
        for (const auto& reply : replies)
            found.push_back(reply["id"]);
        return found;
    }

    std::stop_source ending;
    ScriptedInput input;
    CollectedOutput output;
    std::istream in{&input};
    std::ostream out{&output};
    std::thread running;
};

TEST_F(ProtocolLoopTest, APingIsAnsweredWhileAToolCallWaitsAndOtherRepliesKeepTheirOrder) {
    input.send(suggestCall(1));
    ASSERT_TRUE(appStore.server().waitForRequests(1));
    input.send("{\"id\":2,\"method\":\"tools/list\"}\n{\"id\":3,\"method\":\"ping\"}\n");
    const auto early = replies(output.waitForLines(1));
    ASSERT_EQ(early.size(), 1u);
    EXPECT_EQ(early[0], (json{{"jsonrpc", "2.0"}, {"id", 3}, {"result", json::object()}}));

    appStore.server().release();
    const auto all = finish();
    EXPECT_EQ(ids(all), (std::vector<json>{3, 1, 2}));
    EXPECT_EQ(all[1]["result"]["content"][0]["text"], "notes app");
    EXPECT_EQ(all[2]["result"]["tools"].size(), 47u);
}

TEST_F(ProtocolLoopTest, CancellingTheRunningCallAbortsItsRequestAndItGetsNoReply) {
    input.send(suggestCall(7));
    ASSERT_TRUE(appStore.server().waitForRequests(1));
    // Without the cancellation the next request would wait for the held answer.
    input.send(cancellation(7) + "{\"id\":8,\"method\":\"ping\"}\n{\"id\":9,\"method\":\"tools/list\"}\n");
    const auto all = finish();
    EXPECT_EQ(ids(all), (std::vector<json>{8, 9}));
    EXPECT_EQ(appStore.requests(FakeAppStore::hintsPath).size(), 1u);
    // The call still counts as made, and as failed.
    const auto rows = store.agentActivity(std::nullopt, 10);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].tool, "suggest");
    EXPECT_FALSE(rows[0].ok);
}

TEST_F(ProtocolLoopTest, ACancelledRequestThatWaitsIsDroppedAndOtherCancellationsChangeNothing) {
    input.send(suggestCall(1));
    ASSERT_TRUE(appStore.server().waitForRequests(1));
    input.send(
        suggestCall(2) + cancellation(2) + cancellation("1") + cancellation(99) +
        "{\"jsonrpc\":\"2.0\",\"method\":\"notifications/cancelled\"}\n{\"id\":5,\"method\":\"ping\"}\n");
    // The ping's answer shows that every line before it was taken.
    ASSERT_EQ(output.waitForLines(1).size(), 1u);
    appStore.server().release();
    const auto all = finish();
    EXPECT_EQ(ids(all), (std::vector<json>{5, 1}));
    EXPECT_EQ(appStore.requests(FakeAppStore::hintsPath).size(), 1u);
}

// A signal to end the process: the running call stops at once and still answers; what waits, and
// what comes after, is never handled.
TEST_F(ProtocolLoopTest, AnEndingStopsTheRunningCallAndHandlesNothingElse) {
    input.send(suggestCall(1) + suggestCall(2));
    ASSERT_TRUE(appStore.server().waitForRequests(1));
    ending.request_stop();
    ASSERT_EQ(output.waitForLines(1).size(), 1u) << "answered without the held suggestions";
    input.send("{\"id\":3,\"method\":\"ping\"}\n" + suggestCall(4));
    const auto all = finish();
    EXPECT_EQ(ids(all), (std::vector<json>{1}));
    EXPECT_EQ(all[0]["result"]["isError"], true);
    EXPECT_EQ(appStore.requests(FakeAppStore::hintsPath).size(), 1u);
}

TEST_F(ProtocolLoopTest, EndOfInputStillAnswersTheRunningCallAndEverythingWaiting) {
    input.send(suggestCall(1) + "{\"id\":2,\"method\":\"ping\"}\n" + suggestCall(3));
    ASSERT_TRUE(appStore.server().waitForRequests(1));
    input.close();
    appStore.server().release();
    const auto all = finish();
    // The ping may be answered before the call or after it, but always before the call behind it.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[2]["id"], 3);
    EXPECT_EQ(all[2]["result"]["content"][0]["text"], "notes app");
}

} // namespace
} // namespace lumo::testing
