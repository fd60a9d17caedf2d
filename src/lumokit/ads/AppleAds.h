#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/AdAccount.h"
#include "ads/AdsIdeaGroup.h"
#include "ads/AdsSuggestion.h"
#include "account/VantorSyncClient.h"
#include "ads/AppleAdsCredentials.h"
#include "base/Clock.h"
#include "base/HTTPClient.h"
#include "store/AdsPopularity.h"
#include "store/AdsTopTerm.h"

namespace lumo {

// Where Apple's services are (deployment settings; tests point them at a loopback fake).
struct AppleAdsEndpoints {
    // Apple's OAuth token endpoint.
    std::string tokenURL = "https://appleid.apple.com/auth/oauth2/token";
    // Request paths are appended to this as text.
    std::string apiBase = "https://api.ads.apple.com/v1";
};

// The client of the Apple Ads API. It gets a bearer token either through Apple's OAuth
// client-credentials grant with the developer's own key, or from the web service, which holds the
// key in the member's workspace; it caches the token, and sends every request through one core
// that adds the token and the ad-account header, waits when Apple asks it to slow down, renews the
// token once after a refusal and turns error answers into LumoError texts.
//
// Safe to call from any thread. No lock is held while a request is out or a wait runs, so two calls
// that find no valid token may both fetch one (the later stays cached), and a refusal in one call
// drops the cached token for every later call. Every wait goes through the injected Sleeper and ends
// early, with a cancelled TransportError, when `stop` is requested.
class AppleAds {
public:
    using Endpoints = AppleAdsEndpoints;

    // The audience of every client secret: the origin of Apple's identity service.
    static constexpr const char* identityOrigin = "https://appleid.apple.com";

    struct Token {
        std::string text;
        double expiresAt = 0; // seconds since 1970
    };

    // The developer's own key, or the web service holding the key in the member's workspace.
    using Access = std::variant<AppleAdsCredentials, VantorSyncClient>;

    // A client that signs its token requests with the developer's key and acts for the key's ad
    // account. Throws std::invalid_argument when an endpoint is neither https nor a loopback test
    // host: the bearer token and the client secret go nowhere else.
    AppleAds(AppleAdsCredentials credentials, std::shared_ptr<HTTPClient> http,
             const Clock& clock = SystemClock::shared(), Sleeper& sleeper = SystemSleeper::shared(),
             Endpoints endpoints = {});
    // A client whose tokens come from the web service; without an account it takes the one of its
    // first token.
    AppleAds(VantorSyncClient service, std::optional<std::int64_t> account, std::shared_ptr<HTTPClient> http,
             const Clock& clock = SystemClock::shared(), Sleeper& sleeper = SystemSleeper::shared(),
             Endpoints endpoints = {});
    AppleAds(const AppleAds&) = delete;
    AppleAds& operator=(const AppleAds&) = delete;

    // The signed client secret (an ES256 JWT, valid one hour) that proves the key to Apple at the
    // moment `now` (seconds since 1970). Throws LumoError::badData when the private key is not a
    // PEM P-256 private key.
    static std::string clientSecret(const AppleAdsCredentials& credentials, double now);

    // The key under which Apple Ads figures of a term are matched (TextMatch::termKey).
    static std::string termKey(std::string_view term);

    std::optional<Token> token() const;
    std::optional<std::int64_t> account() const;
    bool viaVantor() const;

    // A bearer token: the cached one while it is valid for more than another 60 s, else a new one.
    std::string accessToken(std::stop_token stop = {});

    // One API request; `path` begins with "/". The body is written as compact JSON with sorted
    // keys. Returns the answer's body.
    std::string send(const std::string& method, const std::string& path, const std::optional<nlohmann::json>& body,
                     bool accountScoped, std::stop_token stop = {});

    // Every ad account the key can read.
    std::vector<AdAccount> accounts(std::stop_token stop = {});
    // The account to act for: the one set, else the only one the key can read, which is then kept.
    std::int64_t resolveAccount(std::stop_token stop = {});

    // One record per asked term (folded by termKey) and country, grouped by country in sorted order
    // and by term within it, for the week from `start` to `end`; a term Apple does not report has
    // no figures.
    std::vector<AdsPopularity> popularity(const std::vector<std::string>& terms,
                                          const std::vector<std::string>& countries, const std::string& start,
                                          const std::string& end, std::stop_token stop = {});

    // The week's most searched terms of an Apple Ads genre in one country, by rank.
    std::vector<AdsTopTerm> topSearches(const std::string& country, const std::string& genre,
                                        const std::string& start, const std::string& end,
                                        std::stop_token stop = {});

    // Apple's suggested search terms for the app `storeID`: related to `terms`, or to the app as a
    // whole when there are none; an empty country list sets no country filter. Asks for `limit`
    // suggestions, at least 1 and at most 200.
    std::vector<AdsSuggestion> suggestions(std::int64_t storeID, const std::vector<std::string>& countries,
                                           const std::vector<std::string>& terms, std::int64_t limit,
                                           std::stop_token stop = {});
    // The suggestions per distinct seed (by term key), each group cut to `limit`; the app-wide
    // group first when `appWide` is set or there are no seeds.
    std::vector<AdsIdeaGroup> ideas(std::int64_t storeID, const std::vector<std::string>& countries,
                                    const std::vector<std::string>& seeds, std::int64_t limit, bool appWide,
                                    std::stop_token stop = {});

private:
    std::string fetchToken(const AppleAdsCredentials& credentials, std::stop_token stop);
    std::string fetchToken(const VantorSyncClient& service, std::stop_token stop);
    HTTPRequest apiRequest(const std::string& method, const std::string& path, const std::string* body,
                           const std::string& bearer, bool accountScoped, std::stop_token stop);
    // Waits `seconds`, bounded to 0 to 300; throws the cancellation error when stopped.
    void pause(double seconds, std::stop_token stop);
    void keepToken(Token token);
    void dropToken();

    const Access access_;
    const std::shared_ptr<HTTPClient> http_;
    const Clock& clock_;
    Sleeper& sleeper_;
    const Endpoints endpoints_;

    mutable std::mutex mutex_;
    std::optional<Token> token_;
    std::optional<std::int64_t> account_;
};

} // namespace lumo
