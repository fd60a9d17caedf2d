#pragma once

#include "app/model/runtime/AgentStarter.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// What the window's agent runner starts programs with and where it looks for them.
struct AgentPrograms {
    std::shared_ptr<AgentStarter> starter;
    std::vector<std::string> environment;     // this process's, passed on to the programs
    std::string home;                         // the user's home folder
    std::string temporaryFolder;              // where each pass's private folder is made
    std::optional<std::string> ownExecutable; // this program, which the agents start as their server
    std::function<bool(const std::string&)> isExecutable;
    // The programs of this process: its environment, home, temporary folder and executable.
    static AgentPrograms production();
};

} // namespace lumo
