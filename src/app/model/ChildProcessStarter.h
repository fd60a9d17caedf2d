#pragma once

#include "app/model/AgentStarter.h"

namespace lumo {

// Starts agent programs as the kit's child processes: by argument vector, in a group of their own,
// with SIGTERM to the program should this process end without ending it.
class ChildProcessStarter final : public AgentStarter {
public:
    std::shared_ptr<AgentProcess> start(const Launch& launch) override;
};

} // namespace lumo
