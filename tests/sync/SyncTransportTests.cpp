/*
 * Runs a VantorSyncTransport over CurlHTTPClient against a fake HTTP server and checks its
 * retries, error texts, request encoding and answer parsing. A test sets up the fake's answers,
 * calls the transport, then looks at the parsed result, the SyncError thrown, the requests the
 * fake recorded or the waits the sleeper recorded. The position in a scripted list of answers is
 * fixture state that scripting anew doesn't reset, so a test that scripts several lists has to set
 * it back itself.
 */
#include "account/SyncError.h"
#include "base/CurlHTTPClient.h"
#include "fakes/FakeHTTPServer.h"
#include "fakes/ManualClock.h"
#include "sync/VantorSyncTransport.h"

#include <gtest/gtest.h>

using namespace lumo;
using lumo::testing::FakeHTTPServer;
using lumo::testing::FakeResponse;
using lumo::testing::RecordedRequest;
using lumo::testing::RecordingSleeper;

namespace {

class SyncTransportTest : public ::testing::Test {
protected:
    // Four attempts allow three waits between them, which is why the longest case in the retry
    // test lists 2, 4 and 6. The fixed token is what the Authorization check expects after "Bearer
    // ".
    VantorSyncClient client(int attempts = 4) {
        return {server.baseURL(), [](std::stop_token) { return std::string("t0ken"); },
                std::make_shared<CurlHTTPClient>(), attempts, std::nullopt};
    }

    // Without `retryAfter` the header is left out altogether, which makes the transport choose the
    // wait itself.
    FakeResponse status(int code, std::optional<std::string> retryAfter = std::nullopt, std::string body = "") {
        FakeResponse answer{code, {}, std::move(body)};
        if (retryAfter) answer.headers.emplace_back("Retry-After", *retryAfter);
        return answer;
    }

    // Answers the manifest path with the given answers in turn, the last one for ever after.
    void script(std::vector<FakeResponse> answers) {
        // The handler keeps its own copy of the answers, since it runs long after script() has
        // returned, but counts through the fixture's `calls`.
        server.on("GET", "/v1/member/lumo/manifest", [this, answers](const RecordedRequest&) {
            // With two answers, calls 0, 1 and 2 read indexes 0, 1 and 1. The list must hold at
            // least one answer: for an empty one size() - 1 wraps round and the index points
            // outside it.
            const size_t index = std::min(calls++, answers.size() - 1);
            return answers[index];
        });
    }

    // An empty result means the manifest was read. Only a SyncError is caught, so another
    // exception type still fails the test.
    std::optional<SyncError> manifestFailure(VantorSyncTransport& transport) {
        try {
            transport.manifest(std::nullopt);
        } catch (const SyncError& error) {
            return error;
        }
        return std::nullopt;
    }

    FakeHTTPServer server;
    RecordingSleeper sleeper;
    size_t calls = 0;
};

} // namespace

TEST_F(SyncTransportTest, RetriesBusyAnswersWithBoundedWaits) {
    const FakeResponse ok = FakeResponse::json({{"kinds", nlohmann::json::object()}});
    // Each case gives the answers, the expected waits in seconds and whether the manifest is read
    // in the end. A Retry-After of 120 is cut to 60, 0.5 is kept, and a date falls back to the 2
    // seconds used without the header. A 500 isn't retried, so its good second answer is never
    // asked for.
    const std::tuple<std::vector<FakeResponse>, std::vector<double>, bool> cases[] = {
        {{status(503, "5"), ok}, {5}, true},
        {{status(503, "120"), ok}, {60}, true},
        {{status(429, "0.5"), ok}, {0.5}, true},
        {{status(503, "Wed, 21 Oct 2026 07:28:00 GMT"), ok}, {2}, true},
        {{status(502), status(502), status(502), ok}, {2, 4, 6}, true},
        {{status(502), status(504), status(408), status(502, std::nullopt, R"({"message":"still down"})")},
         {2, 4, 6},
         false},
        {{status(500), ok}, {}, false},
    };
    for (const auto& [answers, waits, succeeds] : cases) {
        calls = 0;
        // A sleeper per case, because the waits of earlier cases would otherwise show up in the
        // comparison.
        RecordingSleeper fresh;
        VantorSyncTransport transport(client(), fresh);
        script(answers);
        const auto failure = manifestFailure(transport);
        EXPECT_EQ(failure.has_value(), !succeeds);
        EXPECT_EQ(fresh.waits(), waits);
        // Picks out the case that uses up its four attempts; the failing 500 case has just two
        // answers. The error must describe the last answer, the only one with a message.
        if (failure && answers.size() == 4) {
            EXPECT_EQ(failure->status(), 502);
            EXPECT_STREQ(failure->what(), "Vantor returned 502. still down");
        }
    }
}

TEST_F(SyncTransportTest, ASingleAttemptClientNeverRetries) {
    VantorSyncTransport transport(client(1), sleeper);
    // The good second answer and the short Retry-After are there to tempt a retry: one attempt
    // means the 503 is final and nothing sleeps.
    script({status(503, "1"), FakeResponse::json({{"kinds", nlohmann::json::object()}})});
    EXPECT_TRUE(manifestFailure(transport));
    EXPECT_TRUE(sleeper.waits().empty());
}

TEST_F(SyncTransportTest, NamesTheServicesRefusal) {
    VantorSyncTransport transport(client(), sleeper);
    // A text `message` comes first; the number 3 isn't text, so `error` is used instead. A body
    // that isn't JSON is quoted itself, cut to 300 characters. A 200 can fail too: an empty body
    // isn't JSON, and {} lacks `kinds`.
    const std::pair<FakeResponse, std::string> cases[] = {
        {FakeResponse::json({{"message", "No such workspace"}}, 404), "Vantor returned 404. No such workspace"},
        {FakeResponse::json({{"message", 3}, {"error", "denied"}}, 404), "Vantor returned 404. denied"},
        {status(403, std::nullopt, std::string(1000, 'x')), "Vantor returned 403. " + std::string(300, 'x')},
        {status(200), "Unexpected answer from Vantor: not JSON"},
        {FakeResponse::json(nlohmann::json::object()), "Unexpected answer from Vantor: no kinds"},
    };
    for (const auto& [answer, text] : cases) {
        script({answer});
        calls = 0;
        const auto failure = manifestFailure(transport);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->what(), text);
    }
}

TEST_F(SyncTransportTest, ReadsAnswersAndDropsMalformedElements) {
    VantorSyncTransport transport(client(), sleeper);
    server.on("POST", "/v1/member/lumo/records",
              FakeResponse::json({{"results",
                                   {{{"kind", "app"}, {"key", "a"}, {"status", "stored"}},
                                    {{"kind", "app"}, {"key", "b"}, {"status", "lost"}},
                                    {{"kind", "app"}, {"key", "c"}, {"status", "rejected"}, {"reason", "too old"}},
                                    "junk"}}}));
    // Of the four elements, the unknown status "lost" and the bare string are dropped without
    // failing the push. Results aren't matched with what was sent: c is returned although only a
    // was pushed.
    const auto results = transport.push({SyncEnvelope::make("app", "a", "a", 0, false, SyncJSON::object({}))});
    EXPECT_EQ(results, (std::vector<SyncResult>{{"app", "a", SyncResult::Status::stored, std::nullopt},
                                                {"app", "c", SyncResult::Status::rejected, "too old"}}));
    const auto sent = server.lastRequest();
    EXPECT_EQ(sent.header("Authorization"), "Bearer t0ken");
    EXPECT_EQ(sent.header("User-Agent"), "VantorLumo/2");
    EXPECT_EQ(sent.header("Content-Type"), "application/json");
    // Compared as text, so the alphabetical key order counts. Time 0 is written with milliseconds,
    // and an empty content object has the same hash as a tombstone.
    EXPECT_EQ(sent.body, R"({"records":[{"app":"a","content":{},"deleted":false,"hash":")" +
                             SyncEnvelope::tombstoneHash() +
                             R"(","key":"a","kind":"app","updatedAt":"1970-01-01T00:00:00.000Z"}]})");

    // Missing counts read as 0 and 2.9 is cut to 2. "keyword" is dropped for want of a digest,
    // "release" because it isn't an object.
    server.on("GET", "/v1/member/lumo/manifest",
              FakeResponse::json({{"kinds",
                                   {{"app", {{"digest", "d"}}},
                                    {"check", {{"count", 2.9}, {"deleted", 1}, {"digest", "e"}}},
                                    {"keyword", {{"count", 1}, {"deleted", 0}}},
                                    {"release", 4}}}}));
    EXPECT_EQ(transport.manifest("my app"),
              (std::map<std::string, KindManifest>{{"app", {0, 0, "d"}}, {"check", {2, 1, "e"}}}));
    EXPECT_EQ(server.lastRequest().queryValue("app"), "my app");

    // The second record has no kind and is dropped; a null `next` means there is no further page.
    server.on("GET", "/v1/member/lumo/records",
              FakeResponse::json({{"records", {{{"kind", "app"}, {"key", "a"}}, {{"key", "b"}}}}, {"next", nullptr}}));
    const auto page = transport.pull("app", "cursor 1", 500);
    EXPECT_EQ(page.records.size(), 1u);
    EXPECT_FALSE(page.next);
    EXPECT_EQ(server.lastRequest().target, "/v1/member/lumo/records?kind=app&limit=500&after=cursor%201");
}

TEST_F(SyncTransportTest, AFailingTokenSendsNothing) {
    VantorSyncClient failing = client();
    // The token is asked for before anything is sent, so its error reaches the caller and the fake
    // sees no request.
    failing.token = [](std::stop_token) -> std::string { throw SyncError::notSignedIn(); };
    VantorSyncTransport transport(failing, sleeper);
    EXPECT_THROW(transport.manifest(std::nullopt), SyncError);
    EXPECT_TRUE(server.requests().empty());
}
