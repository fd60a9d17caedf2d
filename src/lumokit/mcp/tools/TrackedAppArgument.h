#pragma once

#include "store/TrackedApp.h"

#include <nlohmann/json_fwd.hpp>

namespace lumo {

class MCPServer;

inline constexpr const char* unknownTrackedApp =
    "No tracked app with that id. list_apps gives the tracked apps and their ids.";

// The tracked app named by the call's "app_id". Missing: LumoError::badData "Missing app_id"; no
// tracked app with that id: LumoError::notFound unknownTrackedApp.
TrackedApp requireTrackedApp(MCPServer& server, const nlohmann::json& arguments);

} // namespace lumo
