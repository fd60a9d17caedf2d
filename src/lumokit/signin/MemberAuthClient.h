#pragma once

#include "base/Clock.h"
#include "signin/MemberAuthBrowser.h"
#include "signin/MemberAuthClerkConfig.h"
#include "signin/MemberAuthConfiguration.h"
#include "signin/MemberAuthError.h"
#include "signin/MemberAuthPKCEParameters.h"
#include "signin/MemberAuthSessionStore.h"
#include "signin/MemberAuthTransport.h"

#include <memory>
#include <optional>
#include <stop_token>
#include <string>

namespace lumo {

// Signs a member in to the web service through the browser (PKCE with S256 and a random state),
// exchanges the one-time code for a session, keeps it in the session store, renews it before it
// expires, and signs out. Immutable: one client may serve many threads, and nothing of one sign-in
// outlives the call. Errors are MemberAuthError and MemberAuthRefreshError, the store's, and the
// transport's own (TransportError), passed on unchanged.
class MemberAuthClient {
public:
    MemberAuthClient(MemberAuthConfiguration configuration,
                     std::shared_ptr<MemberAuthSessionStore> sessionStore, MemberAuthTransport transport,
                     std::shared_ptr<MemberAuthBrowser> browser, const Clock& clock = SystemClock::shared(),
                     MemberAuthRandomSource random = MemberAuthPKCEParameters::systemRandom);

    const MemberAuthConfiguration& configuration() const { return configuration_; }

    // The whole browser sign-in; the new session is stored before it is returned. Any failure
    // leaves the stored session as it was.
    VantorMemberSession signIn(std::stop_token stop = {}) const;
    std::optional<VantorMemberSession> currentSession() const { return sessionStore_->load(); }
    // Forgets the stored session; the service is not told.
    void signOut() const { sessionStore_->clear(); }

    MemberAuthClerkConfig fetchClerkConfig(const std::string& state, const std::string& codeChallenge,
                                           std::stop_token stop = {}) const;
    MemberAuthClerkConfig fetchClerkConfig(const MemberAuthPKCEParameters& parameters,
                                           std::stop_token stop = {}) const {
        return fetchClerkConfig(parameters.state, parameters.codeChallenge, stop);
    }
    // The sign-in page: the text resolved against the service's base URL, if it is https with a
    // host (or http on the loopback address, for tests).
    std::optional<std::string> resolvedSignInURL(const std::string& signInURLString) const;
    // Trades the one-time code for a session (not stored). The session's base URL must lie on the
    // configured server's origin.
    VantorMemberSession exchange(const std::string& code, const std::string& state,
                                 const std::string& codeVerifier, std::stop_token stop = {}) const;

    // Trades the session's token for a new session at the service that issued it, and stores it.
    VantorMemberSession refresh(const VantorMemberSession& session, std::stop_token stop = {}) const;
    // The stored session, renewed first when it expires within the window; none when nothing is
    // stored.
    std::optional<VantorMemberSession> refreshIfNeeded(double now, double window,
                                                       std::stop_token stop = {}) const;
    // How a refusal to refresh reads: 429 is rateLimited, 401 by its "error" member, else none.
    static std::optional<MemberAuthRefreshError> refreshRefusal(int status, const std::string& body);

private:
    static std::string originOf(const std::string& url);
    HTTPRequest request(std::string method, std::string url) const;
    // Throws invalidSession unless the session is usable now and lives on the origin.
    void requireUsable(const VantorMemberSession& session, const std::string& origin) const;

    MemberAuthConfiguration configuration_;
    std::shared_ptr<MemberAuthSessionStore> sessionStore_;
    MemberAuthTransport transport_;
    std::shared_ptr<MemberAuthBrowser> browser_;
    const Clock& clock_;
    MemberAuthRandomSource random_;
};

} // namespace lumo
