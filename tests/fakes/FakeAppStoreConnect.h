#pragma once

#include "fakes/FakeHTTPServer.h"
#include "fakes/TestKeys.h"

#include <map>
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

    // Sales reports: a GET of "/v1/salesReports" for the vendor number and day is answered with the
    // response; other days get 404 with an error document, as App Store Connect answers a day
    // without a report.
    void salesReport(const std::string& vendor, const std::string& day, FakeResponse response);

    // The Analytics Reports walk of one app: its requests, each request's reports, each report's
    // instances and each instance's segments, as one-page lists.
    void analyticsRequests(const std::string& ascAppID, std::vector<nlohmann::json> requests);
    void analyticsReports(const std::string& requestID, std::vector<nlohmann::json> reports);
    void analyticsInstances(const std::string& reportID, std::vector<nlohmann::json> instances);
    void analyticsSegments(const std::string& instanceID, std::vector<nlohmann::json> segments);
    static nlohmann::json analyticsRequest(const std::string& id, const std::string& accessType,
                                           bool stopped);
    // Apple's pre-authorised download links point at another host: this server, which checks no token.
    FakeHTTPServer& files() { return files_; }
    // A segment resource whose link serves the body from `files()` at the path.
    nlohmann::json segmentFile(const std::string& id, const std::string& path, FakeResponse body);

    // Publishing: an edit accepted as App Store Connect does, 201 with the sent document and a new
    // id for a POST, 200 with it for any other method; and an edit refused with one error.
    void acceptEdit(const std::string& method, const std::string& path);
    static FakeResponse refusal(int status, const std::string& code, const std::string& detail);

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
    FakeHTTPServer files_;
    std::map<std::string, FakeResponse> salesReports_; // vendor + "|" + day
    mutable std::mutex mutex_;
    std::vector<std::string> problems_;
    std::vector<nlohmann::json> claims_;
};

} // namespace lumo::testing
