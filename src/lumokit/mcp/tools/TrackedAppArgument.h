#pragma once

#include "store/TrackedApp.h"

#include <nlohmann/json_fwd.hpp>

namespace lumo {

class MCPServer;

// The tracked app named by the call's "app_id". Missing: LumoError::badData "Missing app_id"; no
// tracked app with that id: LumoError::notFound "No tracked app with that id.".
TrackedApp requireTrackedApp(MCPServer& server, const nlohmann::json& arguments);

} // namespace lumo
