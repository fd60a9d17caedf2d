#pragma once

#include "app/model/runtime/AgentStarter.h"

namespace lumo::sample {

// Starts no agent program: one would work through the owner's own accounts, not the fakes.
class NoAgentStarter final : public AgentStarter {
public:
    std::shared_ptr<AgentProcess> start(const Launch& launch) override;
};

} // namespace lumo::sample
