#include "mcp/tools/TrackedAppArgument.h"

#include "base/LumoError.h"
#include "mcp/MCPServer.h"
#include "mcp/ToolArguments.h"
#include "store/LumoStore.h"

namespace lumo {

TrackedApp requireTrackedApp(MCPServer& server, const nlohmann::json& arguments) {
    auto app = server.store().app(args::requiredString("app_id", arguments));
    if (!app) throw LumoError::notFound(unknownTrackedApp);
    return std::move(*app);
}

} // namespace lumo
