/*
 * Signs a member in through the browser with an authorization code and PKCE. signIn makes the
 * one-time values, fetches the sign-in settings, sends the browser to the resolved page, parses
 * the callback and exchanges its code for a session, which it saves and returns. Each step needs
 * what the one before it produced, and a failure at any point throws before a session is saved.
 * The stop token is passed to both requests and to the browser.
 */
#include "signin/MemberAuthClient.h"

#include "base/ParsedURL.h"
#include "base/URLBuilder.h"
#include "signin/MemberAuthCallback.h"
#include "signin/MemberAuthExchangePayload.h"
#include "signin/TrustedOrigin.h"

#include <algorithm>
#include <cmath>

namespace lumo {

namespace {

// Keeps the timeout between one millisecond and one day: 0 becomes 1 ms and 2.5 becomes 2500 ms.
// NaN is handled first, since clamp would let it through and rounding it to an integer has no
// defined result.
std::chrono::milliseconds timeoutOf(double seconds) {
    const double bounded = std::isnan(seconds) ? 1.0 : std::clamp(seconds, 0.001, 86'400.0);
    return std::chrono::milliseconds(std::llround(bounded * 1000));
}

} // namespace

// Gives an empty string when the URL doesn't parse.
std::string MemberAuthClient::originOf(const std::string& url) {
    const auto parsed = ParsedURL::parse(url);
    return parsed ? parsed->origin() : std::string();
}

MemberAuthClient::MemberAuthClient(MemberAuthConfiguration configuration,
                                   std::shared_ptr<MemberAuthSessionStore> sessionStore,
                                   MemberAuthTransport transport, std::shared_ptr<MemberAuthBrowser> browser,
                                   const Clock& clock, MemberAuthRandomSource random)
    : configuration_(std::move(configuration)), sessionStore_(std::move(sessionStore)),
      transport_(std::move(transport)), browser_(std::move(browser)), clock_(clock),
      random_(std::move(random)) {}

HTTPRequest MemberAuthClient::request(std::string method, std::string url) const {
    HTTPRequest request;
    request.method = std::move(method);
    request.url = std::move(url);
    request.timeout = timeoutOf(configuration_.requestTimeout);
    request.setHeader("Accept", "application/json");
    return request;
}

VantorMemberSession MemberAuthClient::signIn(std::stop_token stop) const {
    if (!configuration_.isValid()) throw MemberAuthError::insecureOrigin();
    // The state comes back in the callback and ties it to this attempt. The verifier is drawn
    // separately and stays here until the exchange; before that only the challenge derived from it
    // is sent.
    const std::string state = MemberAuthPKCEParameters::randomURLSafeString(32, random_);
    const std::string verifier = MemberAuthPKCEParameters::randomURLSafeString(32, random_);
    const std::string challenge = MemberAuthPKCEParameters::challenge(verifier);

    const auto clerk = fetchClerkConfig(state, challenge, stop);
    // Sign-in switched off, an absent address and one that can't be used all end in the same
    // error, before a browser is opened.
    const auto signInURL = clerk.clerkEnabled && clerk.signInURLString
                               ? resolvedSignInURL(*clerk.signInURLString)
                               : std::nullopt;
    if (!signInURL) throw MemberAuthError::authNotConfigured();

    std::string callbackURL;
    try {
        callbackURL = browser_->authenticate(*signInURL, configuration_.callbackScheme, stop);
    } catch (const MemberAuthError&) {
        throw;
    } catch (const std::exception&) {
        throw MemberAuthError::browserUnavailable();
    }
    const auto callback = MemberAuthCallback::parse(callbackURL, state, configuration_.callbackScheme,
                                                    configuration_.callbackHost);
    auto session = exchange(callback.code, state, verifier, stop);
    // Reached only after exchange has accepted the session. If saving throws, signIn fails too and
    // the caller gets no session.
    sessionStore_->save(session);
    return session;
}

MemberAuthClerkConfig MemberAuthClient::fetchClerkConfig(const std::string& state,
                                                         const std::string& codeChallenge,
                                                         std::stop_token stop) const {
    // Repeated here and in exchange, so no request leaves with an invalid configuration even when
    // a step is called without signIn.
    if (!configuration_.isValid()) throw MemberAuthError::insecureOrigin();
    const auto endpoint =
        MemberAuthConfiguration::endpointURL(configuration_.baseURL, configuration_.clerkConfigPath);
    if (!endpoint) throw MemberAuthError::insecureOrigin();
    auto url = ParsedURL::parse(*endpoint);
    if (!url) throw MemberAuthError::invalidURL();
    // Replaces any query the configured path brought along. The values are percent-encoded so that
    // a "&" or "=" inside one can't start another item.
    url->query =
        "state=" + percentEncode(state) + "&code_challenge=" + percentEncode(codeChallenge) +
        "&code_challenge_method=S256&native_client=" + percentEncode(configuration_.nativeClientIdentifier);

    const auto response = transport_.handler(request("GET", url->text()), stop);
    return MemberAuthTransport::decode<MemberAuthClerkConfig>(response, MemberAuthClerkConfig::fromJSON);
}

// The service may send a relative address such as "/sign-in", which is completed from the base
// URL. The result must have a host and pass the scheme check before it may be opened in the
// browser.
std::optional<std::string> MemberAuthClient::resolvedSignInURL(const std::string& signInURLString) const {
    const auto base = ParsedURL::parse(configuration_.baseURL);
    if (!base) return std::nullopt;
    const auto resolved = ParsedURL::resolve(signInURLString, *base);
    if (!resolved || !resolved->hasHost() || !isTrustedServiceScheme(*resolved)) return std::nullopt;
    return resolved->text();
}

VantorMemberSession MemberAuthClient::exchange(const std::string& code, const std::string& state,
                                               const std::string& codeVerifier, std::stop_token stop) const {
    // Empty values are refused before anything is sent, as the exchange can't succeed without all
    // three.
    if (code.empty() || state.empty() || codeVerifier.empty()) throw MemberAuthError::invalidCallback();
    if (!configuration_.isValid()) throw MemberAuthError::insecureOrigin();
    const auto endpoint =
        MemberAuthConfiguration::endpointURL(configuration_.baseURL, configuration_.exchangePath);
    if (!endpoint) throw MemberAuthError::insecureOrigin();

    auto post = request("POST", *endpoint);
    post.setHeader("Content-Type", "application/json");
    // The verifier goes out here for the first time, so the service can compare it with the
    // challenge it received with the settings request.
    post.body = nlohmann::json{{"code", code}, {"state", state}, {"codeVerifier", codeVerifier}}.dump();
    const auto response = transport_.handler(post, stop);
    auto session =
        MemberAuthTransport::decode<MemberAuthExchangePayload>(response, MemberAuthExchangePayload::fromJSON)
            .session();
    // Checked before the session is returned, so signIn never stores one that points to another
    // server or has run out.
    requireUsable(session, originOf(configuration_.baseURL));
    return session;
}

// Compares origins and not whole URLs, so a different path on the same server is accepted. The
// clock is read at this point, after the reply has arrived, so time spent waiting for it counts
// against the session.
void MemberAuthClient::requireUsable(const VantorMemberSession& session, const std::string& origin) const {
    // The service names the address the member's token goes to from now on; it may only be the
    // server the member signed in with.
    if (originOf(session.baseURL) != origin || !session.isUsable(clock_.now()))
        throw MemberAuthError::invalidSession();
}

} // namespace lumo
