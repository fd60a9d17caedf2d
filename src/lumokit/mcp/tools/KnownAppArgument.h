#pragma once

#include "mcp/MCPServer.h"
#include "store/TrackedApp.h"

#include <nlohmann/json.hpp>

namespace lumo {

// The tracked app the "app_id" argument names. A missing id fails with "Missing app_id", an id no
// tracked app has with LumoError::notFound "Unknown app_id …" (args::refuseUnknownApp).
TrackedApp requireKnownApp(MCPServer& server, const nlohmann::json& arguments);

} // namespace lumo
