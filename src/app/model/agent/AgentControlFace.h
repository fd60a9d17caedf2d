#pragma once

#include "app/model/agent/AgentProvider.h"

#include <optional>
#include <string>

namespace lumo {

// What the "Prepare an update" panel of one app shows of the agent runner's state.
struct AgentControlFace {
    bool busy = false;    // a run is under way (for any app): spinner and "Stop"
    std::string runTitle; // "Run with " and the writer's title
    // The run's status line: while any run is under way, and for this app's last run afterwards.
    std::optional<std::string> status;
    // The agent's answer, only for this app's run and only when there is one.
    std::optional<std::string> result;

    bool operator==(const AgentControlFace&) const = default;

    struct Runner {
        AgentProvider provider = AgentProvider::codex;
        bool running = false;
        std::optional<std::string> appID;
        std::string status;
        std::string result;
    };
    static AgentControlFace of(const Runner& runner, const std::string& panelAppID);
};

} // namespace lumo
