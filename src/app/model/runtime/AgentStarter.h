#pragma once

#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace lumo {

// One started agent program. It runs in a process group of its own, so a signal reaches the
// helpers and the MCP server it started as well.
class AgentProcess {
public:
    virtual ~AgentProcess() = default;
    // None while the program runs; once it has ended, its exit status (128 plus the signal when a
    // signal ended it). Never blocks, and leaves the program unreaped: until `reap` its id stays
    // taken, so what it started is still reachable through its group.
    virtual std::optional<int> exitStatus() = 0;
    // The id of the program's process group.
    virtual pid_t group() const = 0;
    // Sends the signal to every process left in the program's group; nothing once it is reaped.
    virtual void signalGroup(int signal) = 0;
    // Collects the ended program; false while it still runs. Never blocks.
    virtual bool reap() = 0;
    // Ends the whole group at once: SIGTERM, up to `grace` seconds for the program, SIGKILL to
    // whatever is left, then the reap. Blocks.
    virtual void end(double grace) = 0;
};

// Starts agent programs; injected so that tests run scripted programs.
class AgentStarter {
public:
    struct Launch {
        std::vector<std::string> arguments;   // the program's path first; never through a shell
        std::vector<std::string> environment; // the whole environment, "NAME=value"
        std::string workingFolder;
        // Descriptors of standard output and error; -1 gives the null device. Input is always null.
        int output = -1;
        int error = -1;
        // This program, which the program runs under (GroupSupervisor), and the seconds between the
        // SIGTERM and the SIGKILL with which it ends the group should the window end first.
        std::string supervisor;
        double endGrace = 3;
    };
    virtual ~AgentStarter() = default;
    // Throws an exception whose text says why the program could not be started.
    virtual std::shared_ptr<AgentProcess> start(const Launch& launch) = 0;
};

} // namespace lumo
