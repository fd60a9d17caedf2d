/*
 * Runs each ending on a thread that shares ownership of its process, and joins the threads on
 * request or at destruction.
 */
#include "app/model/agent/AgentEndings.h"

#include "app/model/runtime/AgentStarter.h"

namespace lumo {

AgentEndings& AgentEndings::shared() {
    static AgentEndings endings;
    return endings;
}

AgentEndings::~AgentEndings() {
    waitForAll();
}

void AgentEndings::end(std::shared_ptr<AgentProcess> process, double grace) {
    std::jthread ending([process = std::move(process), grace] { process->end(grace); });
    const std::lock_guard lock(mutex_);
    threads_.push_back(std::move(ending));
}

void AgentEndings::waitForAll() {
    std::vector<std::jthread> running;
    {
        const std::lock_guard lock(mutex_);
        // Joining happens outside the lock, so end() can add threads meanwhile.
        running.swap(threads_);
    }
    // Each joins as it goes.
    running.clear();
}

} // namespace lumo
