#pragma once

namespace lumo {

class MCPServer;
class PublicStore;
class Tracker;

// The server's public App Store client; LumoError::network when this server was started without one.
PublicStore& requirePublicStore(MCPServer& server);
// The server's tracker, whose keyword engine and Apple Ads client the research tools use.
Tracker& requireTracker(MCPServer& server);

} // namespace lumo
