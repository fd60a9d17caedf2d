#pragma once

namespace lumo {

class MCPServer;
class PublicStore;

// The server's public App Store client; LumoError::network when this server was started without one.
PublicStore& requirePublicStore(MCPServer& server);

} // namespace lumo
