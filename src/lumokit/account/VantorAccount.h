#pragma once

#include "account/VantorSyncClient.h"
#include "base/Clock.h"
#include "base/SecretStore.h"
#include "signin/KeychainMemberAuthSessionStore.h"
#include "signin/MemberAuthClient.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lumo {

class LumoStore;

// The base URLs of the service's two servers (deployment settings; tests point them at a fake).
struct VantorServerURLs {
    std::string production = "https://api.vantor.app";
    std::string staging = "https://api.staging.vantor.app";
};

// Ties the program to the web service: which of its two servers is in use, the member sign-in
// client for a server, and the authenticated service client every member-API call and the sync
// use, built from "LUMO_VANTOR_URL" with "LUMO_VANTOR_TOKEN" or from the stored member session.
class VantorAccount {
public:
    enum class Server { production, staging };
    static constexpr std::array<Server, 2> allServers{Server::production, Server::staging};
    static std::string_view rawValue(Server server);
    static std::string_view label(Server server);
    // Only the exact raw values name a server.
    static std::optional<Server> serverNamed(std::string_view raw);

    static constexpr const char* serverKey = "vantorServer";
    static constexpr const char* syncEnabledKey = "vantorSyncEnabled";
    static constexpr const char* lastSyncKey = "vantorLastSync";
    static constexpr const char* callbackScheme = "vantor-lumo";
    static constexpr const char* nativeClientIdentifier = "vantor_lumo";
    static constexpr const char* sessionStoreService = "com.korvix.VantorLumo.member-session.v1";
    // Tokens of the service are taken as expired this many seconds early, so none runs out in
    // flight.
    static constexpr double tokenExpiryMargin = 60;

    // Looks up an environment variable.
    using Environment = std::function<std::optional<std::string>(const std::string& name)>;
    static Environment processEnvironment();

    using Servers = VantorServerURLs;

    // The secret store and the clock must outlive the account and every client it builds.
    VantorAccount(SecretStore& secrets, std::shared_ptr<HTTPClient> http,
                  const Clock& clock = SystemClock::shared(), Environment environment = processEnvironment(),
                  Servers servers = {});

    // "LUMO_VANTOR_ENV" when it names a server exactly, else the global setting "vantorServer"
    // ("staging" or production for anything else, or when it cannot be read).
    Server server(LumoStore& store) const;
    const std::string& baseURL(Server server) const;
    MemberAuthConfiguration configuration(Server server) const;
    std::shared_ptr<KeychainMemberAuthSessionStore> sessionStore(Server server) const;
    MemberAuthClient authClient(Server server, std::shared_ptr<MemberAuthBrowser> browser) const;

    // The service client: from the environment when both variables are set (the URL must be
    // https, loopback aside), else from the stored session, whose token is renewed during its last
    // week before each request. Throws SyncError::notSignedIn without a usable session, the
    // session store's MemberAuthError, or SyncError::insecureServiceURL.
    VantorSyncClient client(Server server) const;
    const Environment& environment() const { return environment_; }

private:
    std::optional<VantorSyncClient> clientFromEnvironment() const;

    SecretStore& secrets_;
    std::shared_ptr<HTTPClient> http_;
    const Clock& clock_;
    Environment environment_;
    Servers servers_;
};

} // namespace lumo
