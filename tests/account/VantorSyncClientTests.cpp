#include "account/SyncError.h"
#include "account/VantorSyncClient.h"
#include "base/CurlHTTPClient.h"
#include "fakes/FakeHTTPServer.h"
#include "fakes/RecordingHTTPClient.h"

#include <gtest/gtest.h>

using namespace lumo;
using lumo::testing::FakeHTTPServer;
using lumo::testing::FakeResponse;

namespace {

class VantorSyncClientTest : public ::testing::Test {
protected:
    FakeHTTPServer server;
    int tokenCalls = 0;
    VantorSyncClient client{server.baseURL() + "/api",
                            [this](std::stop_token) {
                                ++tokenCalls;
                                return std::string("member-token");
                            },
                            std::make_shared<CurlHTTPClient>(), 4, "workspace-1"};

    std::optional<SyncError> failureFor(FakeResponse response) {
        server.on("GET", "/api/v1/x", std::move(response));
        try {
            client.send(VantorSyncClient::memberRequest("GET", client.memberURL("v1/x")));
        } catch (const SyncError& error) {
            return error;
        }
        return std::nullopt;
    }
};

} // namespace

TEST_F(VantorSyncClientTest, SendsWithTheServiceHeadersAndReturnsTheBody) {
    server.on("PUT", "/api/v1/member/lumo/apple-ads-key", FakeResponse::json({{"ok", true}}));
    auto request =
        VantorSyncClient::memberRequest("PUT", client.memberURL("v1/member/lumo/apple-ads-key"), "{}");
    request.setHeader("Accept", "text/plain");
    request.setHeader("User-Agent", "mine");
    request.timeout = std::chrono::milliseconds(5);
    EXPECT_EQ(client.send(request), R"({"ok":true})");

    const auto received = server.lastRequest();
    EXPECT_EQ(received.header("Accept"), "application/json");
    EXPECT_EQ(received.header("User-Agent"), "VantorLumo/2");
    EXPECT_EQ(received.header("Authorization"), "Bearer member-token");
    EXPECT_EQ(received.header("Content-Type"), "application/json");
    EXPECT_EQ(received.body, "{}");
    EXPECT_EQ(findHeader(request.headers, "Accept"), "text/plain"); // the caller's copy is untouched
}

TEST_F(VantorSyncClientTest, MemberRequestsAreBoundedWhateverTheCallerSet) {
    using namespace std::chrono_literals;
    auto recording = std::make_shared<lumo::testing::RecordingHTTPClient>();
    const VantorSyncClient bounded{server.baseURL() + "/api",
                                   [](std::stop_token) { return std::string("t"); }, recording, 4,
                                   std::nullopt};
    server.on("GET", "/api/v1/x", FakeResponse::json({{"ok", true}}));
    auto request = VantorSyncClient::memberRequest("GET", bounded.memberURL("v1/x"));
    request.setTimeouts(1ms, 2ms, 0ms);
    bounded.send(request);
    const auto sent = recording->sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].connectTimeout, 10s);
    EXPECT_EQ(sent[0].timeout, 60s);
    EXPECT_EQ(sent[0].totalTimeout, 120s);
}

TEST_F(VantorSyncClientTest, MemberURLsEncodeEachSegmentAndKeepTheQueryOrder) {
    EXPECT_EQ(client.memberURL("v1/products", {"a b/c"}), server.baseURL() + "/api/v1/products/a%20b%2Fc");
    EXPECT_EQ(client.memberURL("v1/products", {}, {{"type", "app"}, {"limit", "200"}}),
              server.baseURL() + "/api/v1/products?type=app&limit=200");
    EXPECT_FALSE(findHeader(VantorSyncClient::memberRequest("GET", "u").headers, "Content-Type"));
}

TEST_F(VantorSyncClientTest, FailuresCarryTheServiceMessage) {
    const std::string html = std::string(299, 'x').append("\xc3\xa9").append(700, 'y');
    const struct {
        FakeResponse response;
        SyncError expected;
    } cases[] = {
        {FakeResponse::json({{"message", "no Apple Ads key"}}, 404),
         SyncError::server(404, "no Apple Ads key")},
        {FakeResponse::json({{"message", 5}, {"error", "bad"}}, 400), SyncError::server(400, "bad")},
        {FakeResponse{500, {}, "{}"}, SyncError::server(500, "{}")},
        {FakeResponse{502, {}, html}, SyncError::server(502, std::string(299, 'x').append("\uFFFD"))},
        {FakeResponse{301, {{"Location", "/elsewhere"}}, ""}, SyncError::server(301, "")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failureFor(c.response), c.expected) << c.response.body;
    EXPECT_STREQ(SyncError::server(404, "gone").what(), "Vantor returned 404. gone");
    EXPECT_EQ(failureFor(FakeResponse{204, {}, ""}), std::nullopt);
}

TEST_F(VantorSyncClientTest, NoTokenMeansNoRequest) {
    client.token = [](std::stop_token) -> std::string { throw SyncError::notSignedIn(); };
    EXPECT_THROW(client.send(VantorSyncClient::memberRequest("GET", client.memberURL("v1/x"))), SyncError);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(VantorSyncClientTest, TheTokenGoesOnlyToTheServicesOwnOrigin) {
    EXPECT_THROW(client.send(VantorSyncClient::memberRequest("GET", "https://elsewhere.example.com/v1/x")),
                 std::invalid_argument);
    EXPECT_EQ(tokenCalls, 0);
}
