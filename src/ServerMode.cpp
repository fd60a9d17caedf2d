#include "ServerMode.h"

#include "mcp/MCPServer.h"
#include "store/LumoStore.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <string>

namespace lumo {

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
    MCPServer server(*store, MCPServer::Clients{});
    server.run(std::cin, std::cout);
    return 0;
}

} // namespace lumo
