// Whole request lines through the server's own dispatch, as an agent sends them, on a store of the
// target's own. No client reaches a network, and every folder the server may write to lies in a
// scratch folder, whatever paths a line names relative to home.
#include "FuzzText.h"
#include "mcp/MCPServer.h"
#include "store/LumoStore.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {

lumo::MCPServer& server() {
    static const bool isolated = [] {
        const std::string& scratch = lumo::fuzz::scratchFolder();
        for (const char* variable : {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "TMPDIR"})
            ::setenv(variable, scratch.c_str(), 1);
        return true;
    }();
    (void)isolated;
    static lumo::LumoStore store(lumo::fuzz::scratchFolder() + "/Lumo.sqlite");
    static lumo::MCPServer server(store, lumo::MCPServer::Clients{}, lumo::ServerEnvironment::fixed({}));
    return server;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string line(lumo::fuzz::text(data, size));
    if (line.find('\n') != std::string::npos) return 0; // the server reads one line at a time
    if (const auto reply = server().handle(line))
        lumo::fuzz::require(
            !nlohmann::json::parse(lumo::fuzz::withSurrogatesReplaced(*reply), nullptr, false).is_discarded(),
            "every reply is JSON");
    return 0;
}
