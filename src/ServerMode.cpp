#include "ServerMode.h"

#include <cstdio>
#include <exception>
#include <string>

#include "store/LumoStore.h"

namespace lumo {

int runServerMode() {
    try {
        LumoStore store(LumoStore::defaultPath());
    } catch (const std::exception& error) {
        const std::string line = std::string("Vantor Lumo MCP failed to start: ") + error.what() + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        return 0;
    }
    std::fputs("The Vantor Lumo MCP server is not part of this build yet; only the store was opened.\n",
               stderr);
    return 0;
}

} // namespace lumo
