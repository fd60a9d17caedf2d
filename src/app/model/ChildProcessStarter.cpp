#include "app/model/ChildProcessStarter.h"

#include "base/ChildProcess.h"

#include <csignal>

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
    void signalGroup(int signal) override { child_.signalGroup(signal); }
    bool reap() override { return child_.wait(0.0).has_value(); }
    void end(double grace) override { child_.end(grace); }

private:
    ChildProcess child_;
};

} // namespace

std::shared_ptr<AgentProcess> ChildProcessStarter::start(const Launch& launch) {
    ChildProcess::Options options;
    options.arguments = launch.arguments;
    options.environment = launch.environment;
    options.workingFolder = launch.workingFolder;
    options.output = launch.output;
    options.error = launch.error;
    // Should the window die without ending the group (a SIGKILL, a crash), the agent still learns
    // of it and can end what it started; its MCP server's input closes with it.
    options.parentDeathSignal = SIGTERM;
    return std::make_shared<AgentChildProcess>(options);
}

} // namespace lumo
