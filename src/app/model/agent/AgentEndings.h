#pragma once

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace lumo {

class AgentProcess;

// Ends agent programs' groups on threads of their own, so that closing the window never waits out
// the grace before SIGKILL. The ending still happens: this program waits for every ending handed
// over before it exits, or no group would outlive it.
class AgentEndings {
public:
    static AgentEndings& shared();
    AgentEndings() = default;
    ~AgentEndings();
    AgentEndings(const AgentEndings&) = delete;
    AgentEndings& operator=(const AgentEndings&) = delete;

    // Ends the program's whole group (`AgentProcess::end`) on a thread of its own.
    void end(std::shared_ptr<AgentProcess> process, double grace);
    // Returns once every ending handed over so far has finished.
    void waitForAll();

private:
    std::mutex mutex_;
    std::vector<std::jthread> threads_;
};

} // namespace lumo
