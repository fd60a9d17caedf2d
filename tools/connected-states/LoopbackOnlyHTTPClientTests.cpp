// The one way out of the demo and the connected pictures: only this machine, where the fakes
// answer, is reached.
#include "LoopbackOnlyHTTPClient.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace lumo::sample {
namespace {

// Takes the place of the real client: it keeps what reaches it and answers 200, so no request of
// these tests goes out.
class KeptRequests final : public HTTPClient {
public:
    HTTPResponse send(const HTTPRequest& request, std::stop_token) override {
        sent.push_back(request);
        return HTTPResponse{200, {}, "ok"};
    }
    std::vector<HTTPRequest> sent;
};

TEST(LoopbackOnlyHTTPClient, SendsOnlyWhatGoesToThisMachine) {
    const struct {
        const char* url;
        bool sent;
    } cases[] = {
        {"http://127.0.0.1:41471/v1/apps?limit=200&fields[apps]=name,bundleId", true},
        {"http://localhost:8080/v1/products", true},
        {"http://[::1]:9/token", true},
        {"https://api.appstoreconnect.apple.com/v1/apps", false},
        {"https://127.0.0.1.example.com/v1/apps", false},
        {"http://example.com/?next=http://127.0.0.1/", false},
        {"file:///etc/passwd", false},
        {"not an address", false},
    };
    for (const auto& example : cases) {
        auto inner = std::make_shared<KeptRequests>();
        LoopbackOnlyHTTPClient client(inner);
        HTTPRequest request;
        request.url = example.url;
        if (example.sent) {
            EXPECT_EQ(client.send(request).body, "ok") << example.url;
        } else {
            EXPECT_THROW(client.send(request), TransportError) << example.url;
        }
        // A fresh inner client for each case makes the count exact: 0 shows that the refusal came
        // before anything was handed on, not after.
        EXPECT_EQ(inner->sent.size(), example.sent ? 1U : 0U) << example.url;
    }
}

// The caller asks for redirects to be followed, yet the request handed on has that turned off and
// the same URL.
TEST(LoopbackOnlyHTTPClient, HandsBackARedirectInsteadOfFollowingIt) {
    auto inner = std::make_shared<KeptRequests>();
    LoopbackOnlyHTTPClient client(inner);
    HTTPRequest request;
    request.url = "http://127.0.0.1:41471/us/app/id1450000001";
    request.followRedirects = true;
    client.send(request);
    ASSERT_EQ(inner->sent.size(), 1U);
    EXPECT_FALSE(inner->sent.front().followRedirects);
    EXPECT_EQ(inner->sent.front().url, request.url);
}

} // namespace
} // namespace lumo::sample
