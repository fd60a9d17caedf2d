// One line of an agent's MCP session as the server reads it, and the error reply it may get.
#include "FuzzText.h"
#include "mcp/IncomingMessage.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const lumo::MCPLimits limits{std::size_t{1} << 20, 64};
    const lumo::IncomingMessage message =
        lumo::IncomingMessage::parse(std::string(lumo::fuzz::text(data, size)), limits);
    lumo::fuzz::require(message.params.is_object(), "params are always an object");
    if (message.kind == lumo::IncomingMessage::Kind::invalid)
        lumo::fuzz::require(
            !nlohmann::json::parse(lumo::fuzz::withSurrogatesReplaced(message.errorLine()), nullptr, false)
                 .is_discarded(),
            "an error reply is JSON");
    return 0;
}
