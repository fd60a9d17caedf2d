#pragma once

#include "app/model/runtime/AgentStarter.h"

namespace lumo {

// Starts agent programs as the kit's child processes: by argument vector, in a group of their own
// led by the supervisor the launch names, which ends the group should this process end without
// ending it.
class ChildProcessStarter final : public AgentStarter {
public:
    std::shared_ptr<AgentProcess> start(const Launch& launch) override;
};

} // namespace lumo
