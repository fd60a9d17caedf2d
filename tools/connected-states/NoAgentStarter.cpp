/*
 * Refuses every launch by throwing, so a caller gets a readable message and never a process.
 */
#include "NoAgentStarter.h"

#include <stdexcept>

namespace lumo::sample {

std::shared_ptr<AgentProcess> NoAgentStarter::start(const Launch&) {
    throw std::runtime_error("Agents don't run on the sample store, whose data are made up: open your own "
                             "store to run one.");
}

} // namespace lumo::sample
