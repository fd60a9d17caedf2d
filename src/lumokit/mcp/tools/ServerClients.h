#pragma once

#include "account/VantorSyncClient.h"

namespace lumo {

class MCPServer;
class PublicStore;
class Tracker;

// The server's public App Store client; LumoError::network when this server was started without one.
PublicStore& requirePublicStore(MCPServer& server);
// The server's tracker, whose keyword engine and Apple Ads client the research tools use.
Tracker& requireTracker(MCPServer& server);
// A fresh client of the web service for the server the store names, from the environment's token or
// the member's sign-in. Throws SyncError::notSignedIn without either, and what the account throws.
VantorSyncClient requireVantorClient(MCPServer& server);

} // namespace lumo
