/*
 * Fetches the optional parts of the server that a tool can't work without and turns a null pointer
 * into an error, so callers get a reference or a ready client and need no null check of their own.
 */
#include "mcp/tools/ServerClients.h"

#include "account/SyncError.h"
#include "account/VantorAccount.h"
#include "base/LumoError.h"
#include "mcp/MCPServer.h"

namespace lumo {

PublicStore& requirePublicStore(MCPServer& server) {
    if (server.publicStore() == nullptr)
        throw LumoError::network("This server has no connection to the public App Store. "
                                 "Restart it and try again.");
    // A reference to the server's own object, not a copy, so it must not be kept longer than that
    // object lives.
    return *server.publicStore();
}

Tracker& requireTracker(MCPServer& server) {
    if (server.tracker() == nullptr)
        throw LumoError::network("This server has no keyword engine. Restart it and try again.");
    return *server.tracker();
}

VantorSyncClient requireVantorClient(MCPServer& server) {
    const VantorAccount* account = server.vantor();
    // A missing account is reported as not signed in, a SyncError where the two functions above
    // throw LumoError::network.
    if (account == nullptr) throw SyncError::notSignedIn();
    // The account first works out the web service's server from the store, then builds the client
    // for it. Both steps run on each call; nothing is cached here.
    return account->client(account->server(server.store()));
}

} // namespace lumo
