#include "ads/AppleAds.h"

#include "ads/AdsJSON.h"
#include "ads/AppleAdsAccess.h"
#include "ads/AppleAdsParse.h"
#include "ads/SecretText.h"
#include "base/LumoError.h"
#include "base/NumberText.h"
#include "base/ParsedURL.h"
#include "base/Text.h"
#include "base/TextMatch.h"
#include "base/URLBuilder.h"

#include <algorithm>
#include <stdexcept>

namespace lumo {

namespace {

// Reports can take Apple a while to put together, but never minutes.
constexpr std::chrono::seconds adsConnectTimeout{10};
constexpr std::chrono::seconds adsRequestTimeout{60};
constexpr std::chrono::seconds adsTotalTimeout{90};
constexpr double reuseMargin = 60;
constexpr double defaultTokenLifetime = 3600;
constexpr double firstFallbackWait = 2;
constexpr double longestFallbackWait = 16;
constexpr double longestWait = 300;
constexpr int repeatLimit = 5;
constexpr std::size_t excerptBytes = 300;

const char* const slowDownText = "Apple Ads kept asking Lumo to slow down. Try again in a minute.";

void requireSafeEndpoint(const std::string& url) {
    const auto parsed = ParsedURL::parse(url);
    const bool https =
        parsed && parsed->scheme && Text::lowercased(*parsed->scheme) == "https" && parsed->hasHost();
    if (!https && !(parsed && parsed->isLoopback()))
        throw std::invalid_argument("The Apple Ads address \"" + url +
                                    "\" is not https; tokens and keys are only sent over https.");
}

std::string formBody(std::initializer_list<std::pair<std::string_view, std::string_view>> items) {
    std::string body;
    for (const auto& [name, value] : items) {
        if (!body.empty()) body += '&';
        body += percentEncode(name) + "=" + percentEncode(value);
    }
    return body;
}

// The body's error text, or its first 300 bytes; secrets the answer echoes are hidden first.
std::string answerDetail(const std::string& body, std::initializer_list<std::string_view> secrets) {
    if (auto text = AppleAdsParse::errorText(body)) return hidingSecrets(*text, secrets);
    const std::string shown = hidingSecrets(body, secrets);
    return Text::repairedUTF8(std::string_view(shown).substr(0, excerptBytes));
}

std::optional<double> headerNumber(const HTTPResponse& response, std::string_view name) {
    const auto value = response.header(name);
    return value ? NumberText::parseDecimal(*value) : std::nullopt;
}

std::optional<std::int64_t> headerInteger(const HTTPResponse& response, std::string_view name) {
    const auto value = response.header(name);
    return value ? NumberText::parseInteger(*value) : std::nullopt;
}

} // namespace

AppleAds::AppleAds(AppleAdsCredentials credentials, std::shared_ptr<HTTPClient> http, const Clock& clock,
                   Sleeper& sleeper, Endpoints endpoints)
    : access_(std::move(credentials)), http_(std::move(http)), clock_(clock), sleeper_(sleeper),
      endpoints_(std::move(endpoints)), account_(std::get<AppleAdsCredentials>(access_).adAccountID) {
    requireSafeEndpoint(endpoints_.tokenURL);
    requireSafeEndpoint(endpoints_.apiBase);
}

AppleAds::AppleAds(VantorSyncClient service, std::optional<std::int64_t> account,
                   std::shared_ptr<HTTPClient> http, const Clock& clock, Sleeper& sleeper,
                   Endpoints endpoints)
    : access_(std::move(service)), http_(std::move(http)), clock_(clock), sleeper_(sleeper),
      endpoints_(std::move(endpoints)), account_(account) {
    requireSafeEndpoint(endpoints_.apiBase);
}

std::string AppleAds::termKey(std::string_view term) {
    return TextMatch::termKey(term);
}

std::optional<AppleAds::Token> AppleAds::token() const {
    std::lock_guard lock(mutex_);
    return token_;
}

std::optional<std::int64_t> AppleAds::account() const {
    std::lock_guard lock(mutex_);
    return account_;
}

bool AppleAds::viaVantor() const {
    return !std::holds_alternative<AppleAdsCredentials>(access_);
}

void AppleAds::keepToken(Token token) {
    std::lock_guard lock(mutex_);
    token_ = std::move(token);
}

void AppleAds::dropToken() {
    std::lock_guard lock(mutex_);
    token_.reset();
}

std::string AppleAds::accessToken(std::stop_token stop) {
    {
        std::lock_guard lock(mutex_);
        if (token_ && token_->expiresAt > clock_.now() + reuseMargin) return token_->text;
    }
    return std::visit([&](const auto& access) { return fetchToken(access, stop); }, access_);
}

std::string AppleAds::fetchToken(const VantorSyncClient& service, std::stop_token stop) {
    const VantorAdsToken issued = AppleAdsAccess::token(service, stop);
    std::lock_guard lock(mutex_);
    if (!account_) account_ = issued.adAccountID;
    // Like every service token, renewed a minute before its expiry, so no request carries a token
    // that lapses on the way.
    token_ = Token{issued.token, issued.expiresAt};
    return issued.token;
}

std::string AppleAds::fetchToken(const AppleAdsCredentials& credentials, std::stop_token stop) {
    const std::string secret = clientSecret(credentials, clock_.now());
    HTTPRequest request;
    request.method = "POST";
    request.url = endpoints_.tokenURL;
    request.setTimeouts(adsConnectTimeout, adsRequestTimeout, adsTotalTimeout);
    request.setHeader("Content-Type", "application/x-www-form-urlencoded");
    request.body = formBody({{"grant_type", "client_credentials"},
                             {"client_id", credentials.clientID},
                             {"client_secret", secret},
                             {"scope", "searchadsorg"}});
    const HTTPResponse response = http_->send(request, stop);

    if (response.status == 200) {
        const nlohmann::json answer = nlohmann::json::parse(response.body, nullptr, false);
        if (answer.is_object() && answer.contains("access_token") && answer["access_token"].is_string()) {
            const auto lifetime = adsjson::integerMember(answer, "expires_in");
            Token token{answer["access_token"].get<std::string>(),
                        clock_.now() + (lifetime ? double(*lifetime) : defaultTokenLifetime)};
            keepToken(token);
            return token.text;
        }
    }
    const auto detail = AppleAdsParse::errorText(response.body);
    throw LumoError::http(
        response.status,
        "Apple Ads refused the key (" + (detail ? hidingSecrets(*detail, {secret}) : "no detail") +
            "). Check the client, team and key IDs, and that the public key in Apple Ads matches.");
}

HTTPRequest AppleAds::apiRequest(const std::string& method, const std::string& path, const std::string* body,
                                 const std::string& bearer, bool accountScoped, std::stop_token stop) {
    HTTPRequest request;
    request.method = method;
    request.url = endpoints_.apiBase + path;
    request.setTimeouts(adsConnectTimeout, adsRequestTimeout, adsTotalTimeout);
    request.setHeader("Authorization", "Bearer " + bearer);
    if (accountScoped)
        request.setHeader("X-AP-Context", "adAccountId=" + NumberText::integer(resolveAccount(stop)));
    if (body) {
        request.setHeader("Content-Type", "application/json");
        request.body = *body;
    }
    return request;
}

std::string AppleAds::send(const std::string& method, const std::string& path,
                           const std::optional<nlohmann::json>& body, bool accountScoped,
                           std::stop_token stop) {
    const std::optional<std::string> bodyText = body ? std::optional(body->dump()) : std::nullopt;
    int repeats = 0;
    double fallbackWait = firstFallbackWait;
    bool renewed = false;
    for (;;) {
        const std::string bearer = accessToken(stop);
        const HTTPRequest request =
            apiRequest(method, path, bodyText ? &*bodyText : nullptr, bearer, accountScoped, stop);
        const HTTPResponse response = http_->send(request, stop);

        if (response.status == 429) {
            const auto asked = headerNumber(response, "Retry-After");
            pause(asked ? *asked : headerNumber(response, "RateLimit-Reset").value_or(fallbackWait), stop);
            if (repeats == repeatLimit) throw LumoError::http(429, slowDownText);
            fallbackWait = std::min(fallbackWait * 2, longestFallbackWait);
            ++repeats;
            continue;
        }
        if (response.status == 401) {
            dropToken();
            // Out of repeats, the refusal itself is the news: it is reported as the 401 below.
            if (!renewed && repeats < repeatLimit) {
                renewed = true;
                ++repeats;
                continue;
            }
        } else if (response.status >= 200 && response.status <= 299) {
            const auto remaining = headerInteger(response, "RateLimit-Remaining");
            const auto reset = headerNumber(response, "RateLimit-Reset");
            if (remaining && *remaining <= 1 && reset) pause(*reset, stop);
            return response.body;
        }
        throw LumoError::http(response.status, "Apple Ads: " + answerDetail(response.body, {bearer}));
    }
}

void AppleAds::pause(double seconds, std::stop_token stop) {
    sleeper_.sleep(std::clamp(seconds, 0.0, longestWait), stop);
    if (stop.stop_requested()) throw TransportError("The request was cancelled.", true, false);
}

} // namespace lumo
