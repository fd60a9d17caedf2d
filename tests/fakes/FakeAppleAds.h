#pragma once

#include "ads/AppleAds.h"
#include "fakes/FakeHTTPServer.h"
#include "fakes/TestKeys.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lumo::testing {

// Apple's OAuth token endpoint and the Apple Ads API on one loopback server.
//
// The token endpoint checks each client-credentials request: the form, and the client secret's
// header, claims and ES256 signature against the configured key. A good request gets a new token
// ("token-1", "token-2", ...); a bad one is answered 400 "invalid_client" and its problem noted.
//
// Every API request must carry a token the endpoint issued and that was not revoked, else it is
// answered 401. Then the answers queued for its path are served in order; once they are used up,
// the path's standing answer: "/acls" lists the accounts set, the popularity query serves the rows
// added (filtered by the request's countries and terms or genre, paged by its offset and page
// size), and the suggestion query serves the suggestions set.
class FakeAppleAds {
public:
    static constexpr const char* tokenPath = "/auth/oauth2/token";
    static constexpr const char* aclsPath = "/v1/acls";
    static constexpr const char* popularityPath = "/v1/insights/apps/search-term-popularity/query";
    static constexpr const char* suggestionsPath = "/v1/suggestions/keywords/query";

    struct Key {
        std::string publicPEM;
        std::string clientID;
        std::string teamID;
        std::string keyID;
    };

    explicit FakeAppleAds(Key key);

    AppleAds::Endpoints endpoints() const;
    std::string baseURL() const { return server_.baseURL(); }

    // "expires_in" of the tokens issued from now on; none leaves the member out.
    void setTokenLifetime(std::optional<std::int64_t> seconds);
    // Token requests get this answer instead, until cleared with none.
    void answerTokenRequests(std::optional<FakeResponse> response);
    std::vector<std::string> issuedTokens() const;
    // Every token issued so far is refused from now on.
    void revokeTokens();

    // Answers served for `path` (an API path such as aclsPath) before its standing answer.
    void queue(const std::string& path, std::vector<FakeResponse> responses);
    // The "/acls" answer: one entry per account.
    void setAccounts(const std::vector<std::pair<std::int64_t, std::string>>& accounts);
    // One row of the popularity data, as Apple writes it ("countryOrRegion", "searchTerm", ...).
    void addPopularityRow(nlohmann::json row);
    void setSuggestions(nlohmann::json result);
    // The suggestions for a query whose terms include `term` (lower case), held back by `delay`
    // until `release`.
    void setSuggestionsFor(const std::string& term, nlohmann::json result,
                           std::chrono::milliseconds delay = {});
    // Answers every held-back answer now.
    void release() { server_.release(); }

    // Requests that reached `path`, in arrival order.
    std::vector<RecordedRequest> requests(const std::string& path) const;
    // The JSON bodies of the requests to `path`.
    std::vector<nlohmann::json> bodies(const std::string& path) const;
    // Why token requests were refused, one line each.
    std::vector<std::string> problems() const;

    // Answers shaped as Apple writes them.
    static FakeResponse rows(const nlohmann::json& rows);
    static FakeResponse status(int status, HTTPHeaders headers = {}, std::string body = "{}");

private:
    FakeResponse token(const RecordedRequest& request);
    std::string secretProblem(const std::string& secret) const;
    FakeResponse api(const std::string& path, const RecordedRequest& request);
    FakeResponse standing(const std::string& path, const RecordedRequest& request);
    FakeResponse popularityPage(const nlohmann::json& query);

    Key key_;
    ES256Verifier verifier_;
    FakeHTTPServer server_;
    mutable std::mutex mutex_;
    std::optional<std::int64_t> lifetime_ = 3600;
    std::optional<FakeResponse> tokenAnswer_;
    std::vector<std::string> issued_;
    std::set<std::string> valid_;
    std::map<std::string, std::deque<FakeResponse>> queued_;
    nlohmann::json accounts_ = nlohmann::json::array();
    std::vector<nlohmann::json> popularityRows_;
    nlohmann::json suggestions_ = nlohmann::json::array();
    std::map<std::string, FakeResponse> suggestionsFor_;
    std::vector<std::string> problems_;
};

} // namespace lumo::testing
