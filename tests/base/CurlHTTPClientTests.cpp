#include "base/CurlHTTPClient.h"
#include "fakes/FakeHTTPServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using lumo::CurlHTTPClient;
using lumo::HTTPRequest;
using lumo::LumoError;
using lumo::TransportError;
using lumo::testing::FakeHTTPServer;
using lumo::testing::FakeResponse;
using lumo::testing::RecordedRequest;
using namespace std::chrono_literals;

namespace {

class CurlHTTPClientTest : public ::testing::Test {
protected:
    HTTPRequest request(std::string method, const std::string& target) {
        HTTPRequest request;
        request.method = std::move(method);
        request.url = server.baseURL() + target;
        return request;
    }

    // Runs the request and hands back the transport failure it must end in.
    TransportError failure(const HTTPRequest& request, std::stop_token stop = {}) {
        try {
            client.send(request, stop);
        } catch (const TransportError& error) {
            return error;
        }
        ADD_FAILURE() << "The request to " << request.url << " did not fail.";
        return TransportError("", false, false);
    }

    FakeHTTPServer server;
    CurlHTTPClient client;
};

// A server that answers nothing: holds its answer far beyond any timeout used here.
FakeResponse silent() {
    return FakeResponse{200, {}, "too late", 30s};
}

// A loopback port whose listener never accepts and whose queue is full, so a new connection is
// never set up.
class FullListener {
public:
    FullListener() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length);
        ::listen(listener_, 0);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // The one connection the queue holds.
        filler_ = ::socket(AF_INET, SOCK_STREAM, 0);
        ::connect(filler_, reinterpret_cast<sockaddr*>(&address), length);
    }
    ~FullListener() {
        ::close(filler_);
        ::close(listener_);
    }
    FullListener(const FullListener&) = delete;
    FullListener& operator=(const FullListener&) = delete;

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/x"; }

private:
    int listener_ = -1;
    int filler_ = -1;
    int port_ = 0;
};

} // namespace

TEST_F(CurlHTTPClientTest, EveryStatusComesBackAsAResponseWithItsHeadersAndBody) {
    for (const int status : {200, 201, 204, 404, 429, 500, 503}) {
        const std::string body = status == 204 ? "" : "answer " + std::to_string(status);
        server.on("GET", "/status",
                  FakeResponse{status, {{"X-Request-ID", "r-17"}, {"Retry-After", "5"}}, body});
        const auto response = client.send(request("GET", "/status"));
        EXPECT_EQ(response.status, status);
        EXPECT_EQ(response.body, body);
        EXPECT_EQ(response.header("x-request-id"), "r-17");
        EXPECT_EQ(response.header("Retry-After"), "5");
    }
}

TEST_F(CurlHTTPClientTest, SendsMethodQueryHeadersAndBodyAsGiven) {
    for (const std::string method : {"GET", "POST", "PUT", "PATCH", "DELETE"}) {
        server.on(method, "/v1/items", FakeResponse{200, {}, "ok"});
        auto outgoing = request(method, "/v1/items?term=caf%C3%A9%20latte&limit=5");
        outgoing.setHeader("Authorization", "Bearer t0ken");
        outgoing.setHeader("Content-Type", "application/json");
        outgoing.body = method == "GET" || method == "DELETE" ? "" : R"({"name":"Lumo"})";
        EXPECT_EQ(client.send(outgoing).status, 200) << method;

        const RecordedRequest received = server.lastRequest();
        EXPECT_EQ(received.method, method);
        EXPECT_EQ(received.path, "/v1/items");
        EXPECT_EQ(received.target, "/v1/items?term=caf%C3%A9%20latte&limit=5");
        EXPECT_EQ(received.queryValue("term"), "café latte");
        EXPECT_EQ(received.queryValue("limit"), "5");
        EXPECT_EQ(received.header("authorization"), "Bearer t0ken");
        EXPECT_EQ(received.body, outgoing.body) << method;
    }
}

TEST_F(CurlHTTPClientTest, AnEmptyPostStillSendsItsLength) {
    server.on("POST", "/empty", FakeResponse{200, {}, ""});
    client.send(request("POST", "/empty"));
    EXPECT_EQ(server.lastRequest().header("Content-Length"), "0");
    EXPECT_EQ(server.lastRequest().body, "");
}

TEST_F(CurlHTTPClientTest, ARedirectComesBackUnfollowedUnlessTheRequestAsks) {
    server.on("GET", "/old", FakeResponse{302, {{"Location", "/new"}, {"X-Step", "old"}}, ""});
    server.on("GET", "/new", FakeResponse{200, {{"X-Step", "new"}}, "moved here"});

    const auto refused = client.send(request("GET", "/old"));
    EXPECT_EQ(refused.status, 302);
    EXPECT_EQ(refused.header("Location"), "/new");
    EXPECT_EQ(server.requests().size(), 1u);

    auto following = request("GET", "/old");
    following.followRedirects = true;
    const auto followed = client.send(following);
    EXPECT_EQ(followed.status, 200);
    EXPECT_EQ(followed.body, "moved here");
    // Only the final answer's headers: none of the redirect's are mixed in.
    EXPECT_EQ(std::count_if(followed.headers.begin(), followed.headers.end(),
                            [](const auto& header) { return header.first == "X-Step"; }),
              1);
    EXPECT_EQ(followed.header("X-Step"), "new");
    EXPECT_EQ(server.lastRequest().path, "/new");
}

TEST_F(CurlHTTPClientTest, SilenceLongerThanTheTimeoutFailsAsTimedOut) {
    server.on("GET", "/slow", silent());
    auto slow = request("GET", "/slow");
    slow.timeout = 200ms;
    const auto error = failure(slow);
    EXPECT_TRUE(error.timedOut());
    EXPECT_FALSE(error.cancelled());
    EXPECT_EQ(error.message(), "The request timed out: nothing was sent or received for 0.2 seconds.");
}

TEST_F(CurlHTTPClientTest, ATransferThatTakesLongerThanItsTotalTimeoutFailsAsTimedOut) {
    server.on("GET", "/slow", silent());
    auto slow = request("GET", "/slow");
    slow.timeout = 30s;
    slow.totalTimeout = 150ms;
    const auto error = failure(slow);
    EXPECT_TRUE(error.timedOut());
    EXPECT_EQ(error.message(), "The request timed out: no complete answer within 0.15 seconds.");
}

TEST_F(CurlHTTPClientTest, AConnectionThatIsNeverSetUpFailsAtTheConnectTimeout) {
    const FullListener listener;
    HTTPRequest outgoing;
    outgoing.url = listener.url();
    outgoing.connectTimeout = 150ms;
    const auto error = failure(outgoing);
    EXPECT_TRUE(error.timedOut());
    EXPECT_EQ(error.message(), "The request timed out: no connection within 0.15 seconds.");
}

TEST_F(CurlHTTPClientTest, AStopRequestEndsATransferInFlight) {
    std::stop_source cancel;
    server.on("GET", "/slow", [&](const RecordedRequest&) {
        cancel.request_stop(); // the client is now waiting for this answer
        return silent();
    });
    const auto error = failure(request("GET", "/slow"), cancel.get_token());
    EXPECT_TRUE(error.cancelled());
    EXPECT_FALSE(error.timedOut());
}

TEST_F(CurlHTTPClientTest, AStopRequestedBeforehandSendsNothing) {
    std::stop_source cancel;
    cancel.request_stop();
    EXPECT_TRUE(failure(request("GET", "/any"), cancel.get_token()).cancelled());
    EXPECT_TRUE(server.requests().empty());
}

// A person reads one short sentence per kind of failure; the library's own words stay in the detail.
TEST_F(CurlHTTPClientTest, FailuresWithoutAnAnswerSayWhatKindOfFailureAndKeepTheLibrarysWords) {
    const std::string closedPort = [] {
        FakeHTTPServer gone;
        return gone.baseURL();
    }();
    const struct {
        std::string url;
        std::string sentence;
        std::string detail;
    } cases[] = {
        {closedPort + "/x", "Couldn't connect to the server.", "Failed to connect"},
        {"http://lumo-test.invalid/x", "The server couldn't be found.", "lumo-test.invalid"},
        {"file:///etc/hostname", "The request failed.", "Protocol \"file\" not supported"},
        {"https://exa mple.com/", "The request failed.", "URL"},
    };
    for (const auto& c : cases) {
        HTTPRequest outgoing;
        outgoing.url = c.url;
        const auto error = failure(outgoing);
        EXPECT_EQ(error.message(), c.sentence) << c.url << ": " << error.detail();
        EXPECT_NE(error.detail().find(c.detail), std::string::npos) << c.url << ": " << error.detail();
        EXPECT_FALSE(error.cancelled());
        EXPECT_FALSE(error.timedOut());
        // Whoever shows it reads the core library's network error.
        const LumoError& shown = error;
        EXPECT_EQ(shown.kind(), LumoError::Kind::network);
        EXPECT_EQ(shown.description(), "Network problem: " + c.sentence);
    }
}

// The short sentence tells a person what happened; the library's words, in the log, tell where.
TEST_F(CurlHTTPClientTest, EachFailureLeavesTheLibrarysWordsOnceOnStandardError) {
    const std::string closedPort = [] {
        FakeHTTPServer gone;
        return gone.baseURL();
    }();
    HTTPRequest outgoing;
    outgoing.url = closedPort + "/v1/apps?filter=secret";
    ::testing::internal::CaptureStderr();
    const auto error = failure(outgoing);
    std::stop_source stopped;
    stopped.request_stop();
    failure(request("GET", "/any"), stopped.get_token());
    const std::string logged = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(logged, "Lumo: network problem with " + closedPort + ": " + error.detail() + "\n")
        << "one line, naming the origin only; a cancelled request leaves none";
}

TEST_F(CurlHTTPClientTest, AHeaderValueWithALineBreakIsRefusedBeforeSending) {
    auto outgoing = request("GET", "/any");
    outgoing.setHeader("Authorization", "Bearer x\r\nX-Injected: 1");
    const auto error = failure(outgoing);
    EXPECT_EQ(error.message(), "The request header Authorization contains a line break.");
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(CurlHTTPClientTest, ManyThreadsShareOneClient) {
    server.on("GET", "/echo", [](const RecordedRequest& received) {
        return FakeResponse{200, {}, received.queryValue("n").value_or("?")};
    });
    constexpr int threads = 8;
    constexpr int callsEach = 10;
    std::atomic<int> mismatches = 0;
    {
        std::vector<std::jthread> senders;
        for (int t = 0; t < threads; ++t)
            senders.emplace_back([&, t] {
                for (int call = 0; call < callsEach; ++call) {
                    const std::string n = std::to_string(t * callsEach + call);
                    if (client.send(request("GET", "/echo?n=" + n)).body != n) ++mismatches;
                }
            });
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(server.requests().size(), static_cast<std::size_t>(threads * callsEach));
}
