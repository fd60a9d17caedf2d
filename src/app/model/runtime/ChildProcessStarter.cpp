#include "app/model/runtime/ChildProcessStarter.h"

#include "base/ChildProcess.h"
#include "base/GroupSupervisor.h"

#include <unistd.h>

namespace lumo {

namespace {

class AgentChildProcess final : public AgentProcess {
public:
    explicit AgentChildProcess(const ChildProcess::Options& options) : child_(options) {}
    std::optional<int> exitStatus() override {
        const std::optional<ChildProcess::Ending> ending = child_.peek();
        if (!ending) return std::nullopt;
        return ending->exitCode ? *ending->exitCode : 128 + ending->signal.value_or(0);
    }
    // The supervisor leads the group.
    pid_t group() const override { return child_.id(); }
    void signalGroup(int signal) override { child_.signalGroup(signal); }
    bool reap() override { return child_.wait(0.0).has_value(); }
    void end(double grace) override { child_.end(grace); }

private:
    ChildProcess child_;
};

} // namespace

std::shared_ptr<AgentProcess> ChildProcessStarter::start(const Launch& launch) {
    ChildProcess::Options options;
    // Should the window die without ending the group (a SIGKILL, a crash), its supervisor ends the
    // whole group: helpers that ignore SIGTERM and MCP servers whose input stays open included.
    options.arguments =
        GroupSupervisor::arguments(launch.supervisor, ::getpid(), launch.endGrace, launch.arguments);
    options.parentDeathSignal = GroupSupervisor::parentDeathSignal;
    options.environment = launch.environment;
    options.workingFolder = launch.workingFolder;
    options.output = launch.output;
    options.error = launch.error;
    return std::make_shared<AgentChildProcess>(options);
}

} // namespace lumo
