#pragma once

#include "fakes/FakeHTTPServer.h"
#include "fakes/TestKeys.h"

#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace lumo::testing {

// A loopback App Store Connect API. Every scripted request must carry an ES256 token of the
// configured key, checked with OpenSSL: header and claims exactly as the API expects them and a
// valid raw signature. A request whose token fails is answered 401 and its problem is noted.
//
//     FakeAppStoreConnect api({key.publicPEM, "KEY1", "issuer"});
//     api.list("/v1/apps", {FakeAppStoreConnect::resource("apps", "1", {{"name", "A"}})}, 200);
//     api.on("DELETE", "/v1/appInfoLocalizations/9", FakeResponse::empty(204));
class FakeAppStoreConnect {
public:
    struct Key {
        std::string publicPEM;
        std::string keyID;
        std::string issuerID;
    };

    explicit FakeAppStoreConnect(Key key);

    std::string baseURL() const { return server_.baseURL(); }

    void on(const std::string& method, const std::string& path, FakeResponse response);
    void on(const std::string& method, const std::string& path, FakeHTTPServer::Handler handler);
    // A GET of `path` answered with this document.
    void document(const std::string& path, const nlohmann::json& document);
    // The resources served as a JSON:API list in pages of `pageSize`; each page but the last links
    // the next one with an absolute URL ("<base><path>?cursor=<n>").
    void list(const std::string& path, std::vector<nlohmann::json> resources, std::size_t pageSize);

    std::vector<RecordedRequest> requests() const { return server_.requests(); }
    // Why tokens were refused, one line per refused request.
    std::vector<std::string> tokenProblems() const;
    // The claims of every accepted token, in arrival order.
    std::vector<nlohmann::json> acceptedClaims() const;

    static nlohmann::json resource(const std::string& type, const std::string& id,
                                   nlohmann::json attributes = nlohmann::json::object());
    // An App Store Connect error document: {"errors": [...]}.
    static FakeResponse errors(int status, nlohmann::json errorItems);

private:
    // The problem with the request's token, or empty when it is good.
    std::string tokenProblem(const RecordedRequest& request);

    Key key_;
    ES256Verifier verifier_;
    FakeHTTPServer server_;
    mutable std::mutex mutex_;
    std::vector<std::string> problems_;
    std::vector<nlohmann::json> claims_;
};

} // namespace lumo::testing
