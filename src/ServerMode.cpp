#include "ServerMode.h"

#include "ads/AppleAds.h"
#include "ads/AppleAdsAccess.h"
#include "ads/AppleAdsVault.h"
#include "asc/AppleAccess.h"
#include "base/CurlHTTPClient.h"
#include "mcp/MCPServer.h"
#include "platform/LibsecretStore.h"
#include "research/PublicStore.h"
#include "store/LumoStore.h"
#include "tracking/Tracker.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <string>

namespace lumo {

namespace {

// The remote services of one server process; a service without credentials stays absent.
struct ServerClients {
    std::shared_ptr<HTTPClient> http = std::make_shared<CurlHTTPClient>();
    LibsecretStore secrets;
    std::shared_ptr<PublicStore> publicStore = std::make_shared<PublicStore>(http);
    std::shared_ptr<AppStoreConnect> asc;
    std::shared_ptr<AppleAds> ads;

    explicit ServerClients(LumoStore& store) {
        const VantorAccount account(secrets, http);
        const VantorAccount::Server server = account.server(store);
        asc = AppleAccess::client(account, server, http, SystemClock::shared());
        ads = AppleAdsAccess::client(account, server, AppleAdsVault(secrets), http).client;
    }
};

} // namespace

int runServerMode() {
    // A client that goes away mid-reply must not kill the process; the failed write ends the loop.
    std::signal(SIGPIPE, SIG_IGN);
    std::unique_ptr<LumoStore> store;
    try {
        store = std::make_unique<LumoStore>(LumoStore::defaultPath());
    } catch (const std::exception& error) {
        const std::string line = std::string("Vantor Lumo MCP failed to start: ") + error.what() + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        return 0;
    }
    std::ios::sync_with_stdio(false);
    ServerClients clients(*store);
    Tracker tracker(*store, clients.publicStore, clients.asc.get(), clients.ads.get());
    MCPServer server(*store, MCPServer::Clients{clients.asc.get(), clients.publicStore.get(),
                                                clients.ads.get(), &tracker});
    server.run(std::cin, std::cout);
    return 0;
}

} // namespace lumo
