#pragma once

#include "app/model/agent/AgentPrograms.h"
#include "app/model/runtime/AgentStarter.h"

#include <algorithm>
#include <csignal>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace lumo::testing {

// An agent program that a test ends by hand: it records the signals its group gets until it is
// reaped, and ends on SIGKILL, and on SIGTERM unless told to ignore it.
class FakeAgentProcess final : public AgentProcess {
public:
    explicit FakeAgentProcess(std::optional<int> status, bool ignoresTerm)
        : status_(status), ignoresTerm_(ignoresTerm) {}
    std::optional<int> exitStatus() override { return status_; }
    pid_t group() const override { return 0; } // none that could be signalled
    void signalGroup(int signal) override {
        if (reaped) return;
        signals.push_back(signal);
        if (!status_ && (signal == SIGKILL || (signal == SIGTERM && !ignoresTerm_))) status_ = 128 + signal;
    }
    bool reap() override { return reaped = status_.has_value(); }
    void end(double grace) override {
        endedWithGrace = grace;
        endedOn = std::this_thread::get_id();
        signalGroup(SIGTERM);
        signalGroup(SIGKILL);
        reap();
    }
    void exit(int status) { status_ = status; }

    std::vector<int> signals;
    bool reaped = false;
    std::optional<double> endedWithGrace;
    std::thread::id endedOn;

private:
    std::optional<int> status_;
    bool ignoresTerm_;
};

// What one scripted pass does when started.
struct ScriptedPass {
    std::string answer; // written where the program writes its final message
    std::string diagnostics;
    std::optional<int> exitStatus = 0; // none: it runs until the test ends it
    bool ignoresTerm = false;
    std::function<void()> calls; // the tool calls its MCP server logs
};

// Starts scripted passes in order and keeps every launch.
class FakeAgentStarter final : public AgentStarter {
public:
    std::shared_ptr<AgentProcess> start(const Launch& launch) override {
        launches.push_back(launch);
        if (onStart) onStart(launch);
        ScriptedPass pass = passes.empty() ? ScriptedPass{} : passes.front();
        if (!passes.empty()) passes.pop_front();
        writeTo(answerDescriptor(launch), pass.answer);
        writeTo(launch.error, pass.diagnostics);
        if (pass.calls) pass.calls();
        processes.push_back(std::make_shared<FakeAgentProcess>(pass.exitStatus, pass.ignoresTerm));
        return processes.back();
    }

    std::deque<ScriptedPass> passes;
    std::vector<Launch> launches;
    std::vector<std::shared_ptr<FakeAgentProcess>> processes;
    std::function<void(const Launch&)> onStart;

private:
    // Claude Code prints its answer; Codex writes it to the file after "-o".
    struct Answer {
        int descriptor;
        bool owned;
    };
    static Answer answerDescriptor(const Launch& launch) {
        const auto& words = launch.arguments;
        const auto option = std::find(words.begin(), words.end(), "-o");
        if (option == words.end() || option + 1 == words.end()) return {launch.output, false};
        return {::open((option + 1)->c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC), true};
    }
    static void writeTo(Answer answer, const std::string& text) {
        writeTo(answer.descriptor, text);
        if (answer.owned && answer.descriptor >= 0) ::close(answer.descriptor);
    }
    static void writeTo(int descriptor, const std::string& text) {
        if (descriptor < 0 || text.empty()) return;
        [[maybe_unused]] const auto written = ::write(descriptor, text.data(), text.size());
    }
};

// Agent programs that `starter` starts: both programs found in /agents/bin, a home, and a
// temporary folder of the test's own.
inline void useFakeAgents(AgentPrograms& programs, std::shared_ptr<AgentStarter> starter,
                          const std::string& temporaryFolder) {
    std::filesystem::create_directory(temporaryFolder);
    programs.starter = std::move(starter);
    programs.environment = {"PATH=/agents/bin"};
    programs.home = "/home/u";
    programs.temporaryFolder = temporaryFolder;
    programs.ownExecutable = "/opt/lumo/vantor-lumo";
    programs.isExecutable = [](const std::string& path) { return path.starts_with("/agents/bin/"); };
}

} // namespace lumo::testing
