#pragma once

#include "mcp/ServerEnvironment.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

namespace lumo {

// The two restrictions the window's agent runner puts on a run through the environment, read
// afresh at every use: "LUMO_PERFORMANCE_ONLY" exactly "1" allows only the tools that read ASO
// performance; "LUMO_RUN_APP", when defined at all, scopes the run to that one app.
struct RunRestrictions {
    RunRestrictions() = delete;

    // The tools a performance-only run may list and call; none when the run is not restricted.
    static std::optional<std::set<std::string>> performanceTools(const ServerEnvironment& environment);
    // Refuses a call the run does not allow, with LumoError::badData.
    static void check(const std::string& tool, const nlohmann::json& arguments,
                      const ServerEnvironment& environment);
    // Tools whose calls leave no activity row.
    static bool isNeverLogged(const std::string& tool);
};

} // namespace lumo
