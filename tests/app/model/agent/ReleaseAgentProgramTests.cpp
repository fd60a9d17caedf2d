/*
 * Runs the release agent against real child processes: fake agent programs in a temporary bin
 * folder, started by the real starter, with the built Lumo binary as the agent's own executable.
 * Two clocks are in play: the programs work in real time, while the run's polling follows the
 * manual schedule, so tests wait through runUntil, which moves both. A test picks the programs'
 * behaviour through environment variables before it starts the run. The later tests check whole
 * process groups and the pass folders, since both can outlive the program itself.
 */
#include "FakeAgentPrograms.h"
#include "ModelFixture.h"
#include "app/model/agent/AgentCommand.h"
#include "app/model/agent/AgentEndings.h"
#include "app/model/runtime/ChildProcessStarter.h"
#include "app/model/agent/ReleaseAgent.h"
#include "base/ChildProcess.h"
#include "fakes/ProcessEnded.h"
#include "store/AgentActivity.h"

#include <QTest>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/file.h>
#include <unistd.h>

namespace lumo::testing {
namespace {

namespace fs = std::filesystem;

// The real starter, noting when on the schedule it last started a program.
class NotingStarter final : public AgentStarter {
public:
    explicit NotingStarter(const Schedule& schedule) : schedule_(schedule) {}
    std::shared_ptr<AgentProcess> start(const Launch& launch) override {
        // The manual schedule stands still while the real program starts, so this is the start's
        // own moment however long it takes.
        startedAt = schedule_.steadyNow();
        return real_.start(launch);
    }
    double startedAt = 0;

private:
    // Borrowed from the fixture, which has to outlive this starter.
    const Schedule& schedule_;
    ChildProcessStarter real_;
};

class ReleaseAgentPrograms : public ModelFixture {
protected:
    void SetUp() override {
        installFakeAgents(folder.file("bin"));
        // Has to exist before a test looks for pass folders: is_empty and directory_iterator throw
        // on a missing path.
        fs::create_directory(folder.file("tmp"));
        agentPrograms.starter = starter;
        agentPrograms.home = folder.file("home");
        agentPrograms.temporaryFolder = folder.file("tmp");
        agentPrograms.ownExecutable = LUMO_BINARY;
        agentPrograms.isExecutable = &AgentCommand::isExecutableFile;
        environment({});
        app = addApp("app-1", "Alpha");
    }

    // Builds the list anew, so a second call drops the extras of the first. The bin folder leads
    // the PATH so that the fakes win over installed programs of the same name.
    void environment(const std::vector<std::string>& extra) {
        agentPrograms.environment = {"PATH=" + folder.file("bin") + ":/usr/bin:/bin",
                                     "HOME=" + folder.file("home"), "LUMO_DB=" + folder.file("Lumo.sqlite")};
        agentPrograms.environment.insert(agentPrograms.environment.end(), extra.begin(), extra.end());
    }

    ReleaseAgent& agent() { return model().releaseAgent(); }

    // Polls the run on the manual schedule while the real programs work, for at most 30 s.
    bool runUntil(const std::function<bool()>& done) {
        // Measured on the real clock, as the schedule moves by this loop's own steps and says
        // nothing about how long the programs have had.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            // Each round gives the programs and the event loop 5 ms of real time and the schedule
            // 0.25 s, so the schedule runs up to 50 times faster than the programs do.
            QTest::qWait(5);
            advance(0.25);
        }
        return true;
    }
    // True at once when no run was started, so call it after run().
    bool finished() {
        return runUntil([this] { return !agent().running(); });
    }
    // Failed calls are left out, and the order is the server's: newest first, as the handoff test
    // shows.
    std::vector<std::string> agentsLogged() {
        std::vector<std::string> names;
        for (const AgentActivity& row : server->agentActivity("app-1", 10))
            if (row.ok) names.push_back(row.agent);
        return names;
    }
    bool passFoldersGone() const { return fs::is_empty(folder.file("tmp")); }

    TrackedApp app;
    std::shared_ptr<NotingStarter> starter = std::make_shared<NotingStarter>(schedule);
};

TEST_F(ReleaseAgentPrograms, AHandoffRunsTheReviewerThroughTheRealServer) {
    // The doubled backslash hands the fake program a backslash and an n, not a line break.
    environment({"FAKE_CODEX_ANSWER=Drafted German.\\nHANDOFF_REVIEW\\n",
                 "FAKE_CLAUDE_ANSWER=Reviewed 3 drafts.\\n"});
    agent().setProvider(AgentProvider::codex);
    agent().run(app, std::nullopt, false, model().store());
    ASSERT_TRUE(finished());
    EXPECT_EQ(agent().status(), "Agent finished");
    EXPECT_EQ(agent().result(), "Reviewed 3 drafts.");
    // Codex wrote first and Claude Code reviewed after it, so the reviewer's row leads.
    EXPECT_EQ(agentsLogged(), (std::vector<std::string>{"Lumo Claude Code", "Lumo Codex"}));
    EXPECT_TRUE(passFoldersGone());
}

TEST_F(ReleaseAgentPrograms, NoSuccessfulCallNeedsAttention) {
    // The program answers as if all went well; the missing tool calls alone turn the run into a
    // failure, and its answer is quoted after the message.
    environment({"FAKE_AGENT_CALLS=none", "FAKE_CODEX_ANSWER=All done."});
    agent().run(app, "Check the listing.", false, model().store());
    ASSERT_TRUE(finished());
    EXPECT_EQ(agent().status(), "Agent needs attention");
    EXPECT_EQ(agent().result(),
              "Unexpected data: The agent made no successful Lumo calls for Alpha. Check its "
              "sign-in and run again. All done.");
    EXPECT_TRUE(passFoldersGone());
}

// A window killed outright can't remove its pass's folder: the next start does, once nobody holds
// the folder's lock, and leaves everything else where it is.
TEST_F(ReleaseAgentPrograms, AStartRemovesThePassFoldersOfWindowsThatAreGone) {
    const auto tmp = [this](const char* name) { return folder.file(std::string("tmp/") + name); };
    // Holds a folder and a file, so that removing it has to be recursive.
    fs::create_directories(tmp("Lumo-agent-gone/inside"));
    std::ofstream(tmp("Lumo-agent-gone/answer")) << "old";
    fs::create_directories(tmp("Lumo-agent-held"));
    // A flock belongs to the open file, not to the process, so this descriptor can play another
    // window within the same process. O_CLOEXEC keeps the started programs from inheriting the
    // descriptor and the lock with it.
    const int held = ::open(tmp("Lumo-agent-held").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    std::ofstream(tmp("Lumo-agent-file")) << "not a folder";
    fs::create_directories(tmp("other"));
    environment({"FAKE_CODEX_ANSWER=Done."});
    agent().run(app, "Check the listing.", false, model().store());
    ASSERT_TRUE(finished());
    EXPECT_EQ(agent().status(), "Agent finished");
    EXPECT_FALSE(fs::exists(tmp("Lumo-agent-gone")));
    EXPECT_TRUE(fs::exists(tmp("Lumo-agent-held"))) << "its window still runs";
    EXPECT_TRUE(fs::exists(tmp("Lumo-agent-file")));
    EXPECT_TRUE(fs::exists(tmp("other")));
    ::close(held);
}

// A window and its agents' supervisor killed together leave the agent's group running in its pass
// folder: the next window's start ends that group, then removes the folder. A group that works
// elsewhere is no pass's by now and is left alone.
TEST_F(ReleaseAgentPrograms, AStartEndsWhatIsLeftOfAnAbandonedPassThenRemovesItsFolder) {
    const auto tmp = [this](const char* name) { return folder.file(std::string("tmp/") + name); };
    // Sleeps far longer than the test waits, so an end within 30 s has to come from a signal. Its
    // id is recorded below as a group number, which needs the child to lead its own group.
    const auto sleeper = [](const std::string& workingFolder) {
        ChildProcess::Options options;
        options.arguments = {"/bin/sleep", "600"};
        options.workingFolder = workingFolder;
        return std::make_unique<ChildProcess>(options);
    };
    fs::create_directories(tmp("Lumo-agent-left"));
    fs::create_directories(tmp("Lumo-agent-taken"));
    fs::create_directories(folder.file("elsewhere"));
    const auto left = sleeper(tmp("Lumo-agent-left"));
    const auto other = sleeper(folder.file("elsewhere"));
    std::ofstream(tmp("Lumo-agent-left/group")) << left->id() << "\n";
    // The record names a living group that works elsewhere, as happens once an old number has been
    // reused.
    std::ofstream(tmp("Lumo-agent-taken/group")) << other->id() << "\n";
    // Building the model is the whole start here; no run is needed for the clean-up.
    model();
    const auto ending = left->wait(30);
    ASSERT_TRUE(ending) << "the abandoned pass's group still runs";
    EXPECT_EQ(ending->signal, SIGKILL);
    EXPECT_FALSE(other->peek()) << "a group that isn't the pass's";
    EXPECT_FALSE(fs::exists(tmp("Lumo-agent-left")));
    // The folder goes even though the group it names is spared.
    EXPECT_FALSE(fs::exists(tmp("Lumo-agent-taken")));
}

// Runs whose agent starts a helper that ignores SIGTERM.
class ReleaseAgentHelper : public ReleaseAgentPrograms {
protected:
    // The agent's group, once its helper runs.
    pid_t startWithHelper(bool agentWaits, std::vector<std::string> extra = {}) {
        extra.push_back("FAKE_AGENT_HELPER=" + folder.file("helper"));
        if (agentWaits) extra.push_back("FAKE_AGENT_WAITS=1");
        environment(extra);
        agent().run(app, std::nullopt, false, model().store());
        // Stays 0 when the helper writes no number within 30 s, so callers check for a positive
        // group before they use it.
        pid_t group = 0;
        runUntil([&] {
            std::ifstream noted(folder.file("helper"));
            return static_cast<bool>(noted >> group);
        });
        group_ = group;
        return group;
    }
    // The groups the pass folders record.
    std::vector<pid_t> recordedGroups() const {
        std::vector<pid_t> groups;
        for (const auto& entry : fs::directory_iterator(folder.file("tmp"))) {
            std::ifstream record(entry.path() / "group");
            // A folder without a readable number is passed over.
            if (pid_t group = 0; record >> group) groups.push_back(group);
        }
        return groups;
    }
    // The run may be over before its group is: the SIGKILL comes after a grace on the schedule,
    // which this wait keeps moving.
    bool groupEnds(pid_t group) {
        return runUntil([&] { return !groupAlive(group); });
    }
    // The helper ignores SIGTERM: what a failed test left of the group ends here, pass or fail.
    void TearDown() override {
        // The check for 0 matters: kill with a group of 0 would signal the test's own process
        // group.
        if (group_ > 0 && groupAlive(group_)) ::kill(-group_, SIGKILL);
    }

private:
    pid_t group_ = 0;
};

TEST_F(ReleaseAgentHelper, StopEndsTheWholeGroup) {
    const pid_t group = startWithHelper(true);
    ASSERT_GT(group, 0);
    // Read before the stop, because the record goes away with its folder.
    EXPECT_EQ(recordedGroups(), std::vector<pid_t>{group}) << "the pass folder names its group";
    agent().stop();
    // The program ends on SIGTERM before the runner looks again, as it would during the grace.
    ASSERT_TRUE(processEnded(group));
    ASSERT_TRUE(finished());
    EXPECT_EQ(agent().status(), "Stopped");
    EXPECT_TRUE(groupEnds(group));
    EXPECT_TRUE(passFoldersGone());
}

TEST_F(ReleaseAgentHelper, TheTimeLimitEndsTheWholeGroup) {
    const pid_t group = startWithHelper(true);
    ASSERT_GT(group, 0);
    // Jumps to the limit exactly. With a start at 10 s and the schedule now at 12 s, the step is
    // 1200 + 10 - 12 = 1198 s.
    advance(starter->startedAt + ReleaseAgent::passLimit - schedule.steadyNow());
    ASSERT_TRUE(processEnded(group));
    ASSERT_TRUE(finished());
    EXPECT_EQ(agent().status(), "Agent needs attention");
    EXPECT_EQ(
        agent().result(),
        "Unexpected data: This pass reached its 20-minute limit. Saved drafts are available to resume.");
    EXPECT_TRUE(groupEnds(group));
    EXPECT_TRUE(passFoldersGone());
}

TEST_F(ReleaseAgentHelper, ANormalEndLeavesNothingOfTheGroup) {
    // The agent ends by itself here while its helper lives on, so neither a stop nor the limit is
    // what clears the group.
    const pid_t group = startWithHelper(false, {"FAKE_CODEX_ANSWER=Done."});
    ASSERT_GT(group, 0);
    ASSERT_TRUE(finished());
    EXPECT_EQ(agent().status(), "Agent finished");
    EXPECT_TRUE(groupEnds(group));
}

TEST_F(ReleaseAgentHelper, ClosingTheWindowEndsTheWholeGroup) {
    const pid_t group = startWithHelper(true);
    ASSERT_GT(group, 0);
    closeModel();
    // The ending goes on in the background after the close; without this wait the checks below
    // would race with it.
    AgentEndings::shared().waitForAll();
    EXPECT_TRUE(groupEnds(group));
    EXPECT_TRUE(passFoldersGone());
}

} // namespace
} // namespace lumo::testing
