/*
 * Turns the "app_id" argument into the stored app, so tools that need one share the same refusals.
 */
#include "mcp/tools/KnownAppArgument.h"

#include "mcp/ToolArguments.h"
#include "store/LumoStore.h"

namespace lumo {

TrackedApp requireKnownApp(MCPServer& server, const nlohmann::json& arguments) {
    const auto appID = args::requiredString("app_id", arguments);
    auto app = server.store().app(appID);
    if (!app) args::refuseUnknownApp(appID);
    // Reading the optional here relies on refuseUnknownApp throwing and never returning.
    return std::move(*app);
}

} // namespace lumo
