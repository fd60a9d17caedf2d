#include "account/VantorAccount.h"

#include "account/SyncError.h"
#include "base/ParsedURL.h"
#include "base/Text.h"
#include "signin/MemberAuthError.h"
#include "store/LumoStore.h"

#include <cstdlib>

namespace lumo {

namespace {

// The service client only reads and renews the stored session; it never opens a browser.
class NoBrowser final : public MemberAuthBrowser {
public:
    std::string authenticate(const std::string&, const std::string&, std::stop_token) override {
        throw MemberAuthError::browserUnavailable();
    }
};

bool isFresh(const VantorMemberSession& session, double now) {
    return session.isValid() &&
           (!session.expiresAt || *session.expiresAt - VantorAccount::tokenExpiryMargin > now);
}

bool mayReceiveToken(const ParsedURL& url) {
    if (!url.scheme || !url.hasHost()) return false;
    const std::string scheme = Text::lowercased(*url.scheme);
    return scheme == "https" || (scheme == "http" && url.isLoopback());
}

} // namespace

std::string_view VantorAccount::rawValue(Server server) {
    return server == Server::production ? "production" : "staging";
}

std::string_view VantorAccount::label(Server server) {
    return server == Server::production ? "Vantor" : "Vantor staging";
}

std::optional<VantorAccount::Server> VantorAccount::serverNamed(std::string_view raw) {
    for (const Server server : allServers)
        if (rawValue(server) == raw) return server;
    return std::nullopt;
}

VantorAccount::Environment VantorAccount::processEnvironment() {
    return [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
}

VantorAccount::VantorAccount(SecretStore& secrets, std::shared_ptr<HTTPClient> http, const Clock& clock,
                             Environment environment, Servers servers)
    : secrets_(secrets), http_(std::move(http)), clock_(clock), environment_(std::move(environment)),
      servers_(std::move(servers)) {}

VantorAccount::Server VantorAccount::server(LumoStore& store) const {
    if (const auto chosen = environment_("LUMO_VANTOR_ENV"))
        if (const auto server = serverNamed(*chosen)) return *server;
    try {
        return store.setting(serverKey) == "staging" ? Server::staging : Server::production;
    } catch (const std::exception&) {
        return Server::production;
    }
}

const std::string& VantorAccount::baseURL(Server server) const {
    return server == Server::production ? servers_.production : servers_.staging;
}

MemberAuthConfiguration VantorAccount::configuration(Server server) const {
    return {baseURL(server),          callbackScheme,          "auth", "/v1/auth/lumo/clerk-config",
            "/v1/auth/lumo/exchange", "/v1/auth/lumo/refresh", 30,     nativeClientIdentifier};
}

std::shared_ptr<KeychainMemberAuthSessionStore> VantorAccount::sessionStore(Server server) const {
    std::string service = sessionStoreService;
    if (server == Server::staging) service += ".staging";
    return std::make_shared<KeychainMemberAuthSessionStore>(secrets_, clock_, std::move(service));
}

MemberAuthClient VantorAccount::authClient(Server server, std::shared_ptr<MemberAuthBrowser> browser) const {
    return MemberAuthClient(configuration(server), sessionStore(server), MemberAuthTransport::over(http_),
                            std::move(browser), clock_);
}

std::optional<VantorSyncClient> VantorAccount::clientFromEnvironment() const {
    const auto urlText = environment_("LUMO_VANTOR_URL");
    const auto token = environment_("LUMO_VANTOR_TOKEN");
    if (!urlText || !token) return std::nullopt;
    const auto url = ParsedURL::parse(*urlText);
    if (!url) return std::nullopt;
    if (!mayReceiveToken(*url)) throw SyncError::insecureServiceURL();
    return VantorSyncClient{*urlText, [token = *token](std::stop_token) { return token; }, http_, 4,
                            std::nullopt};
}

VantorSyncClient VantorAccount::client(Server server) const {
    if (auto fromEnvironment = clientFromEnvironment()) return std::move(*fromEnvironment);

    auto auth = std::make_shared<MemberAuthClient>(authClient(server, std::make_shared<NoBrowser>()));
    const auto session = auth->currentSession();
    if (!session || !isFresh(*session, clock_.now())) throw SyncError::notSignedIn();
    // Only a session of the chosen server may carry its token.
    const auto sessionURL = ParsedURL::parse(session->baseURL);
    const auto serverURL = ParsedURL::parse(baseURL(server));
    if (!sessionURL || !serverURL || sessionURL->origin() != serverURL->origin())
        throw SyncError::notSignedIn();

    auto token = [auth, &clock = clock_](std::stop_token stop) -> std::string {
        std::optional<VantorMemberSession> current;
        try {
            current = auth->refreshIfNeeded(clock.now(), VantorMemberSession::defaultRefreshWindow, stop);
        } catch (const std::exception&) {
            // A failed renewal leaves the stored session in use until it expires.
        }
        if (!current) {
            try {
                current = auth->currentSession();
            } catch (const std::exception&) {
            }
        }
        if (!current || !isFresh(*current, clock.now())) throw SyncError::notSignedIn();
        return current->accessToken;
    };
    return VantorSyncClient{session->baseURL, std::move(token), http_, 4, session->workspaceID()};
}

} // namespace lumo
