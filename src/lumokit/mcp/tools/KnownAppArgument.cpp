#include "mcp/tools/KnownAppArgument.h"

#include "base/LumoError.h"
#include "mcp/ToolArguments.h"
#include "store/LumoStore.h"

namespace lumo {

TrackedApp requireKnownApp(MCPServer& server, const nlohmann::json& arguments) {
    auto app = server.store().app(args::requiredString("app_id", arguments));
    if (!app) throw LumoError::notFound("Unknown app_id");
    return std::move(*app);
}

} // namespace lumo
