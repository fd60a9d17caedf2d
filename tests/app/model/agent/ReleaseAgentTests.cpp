/*
 * Drives the release agent with scripted programs on a manual clock, so that handoffs, limits,
 * stops and closes play out without real processes or waiting. A test queues scripted passes,
 * starts a run and then reads the launches, signals, status and result. Passes with an exit status
 * finish while start() settles; hanging ones keep the run open until the test ends the program,
 * stops the run or advances the clock. A pass succeeds only with a successful call logged under
 * its own agent's name, so the scripts write such rows to the test server themselves.
 */
#include "FakeAgentStarter.h"
#include "ModelFixture.h"
#include "app/model/agent/AgentEndings.h"
#include "app/model/agent/ReleaseAgent.h"
#include "store/AgentActivity.h"

#include <filesystem>
#include <sys/stat.h>
#include <thread>

namespace lumo::testing {
namespace {

namespace fs = std::filesystem;

class ReleaseAgentRun : public ModelFixture {
protected:
    void SetUp() override {
        starter = std::make_shared<FakeAgentStarter>();
        fs::create_directory(folder.file("tmp"));
        agentPrograms.starter = starter;
        // The PATH keeps a relative entry on purpose: the private folder test checks that the
        // inherited value is passed on whole.
        agentPrograms.environment = {"PATH=/agents/bin:relative", "HOME=/home/u",
                                     "LUMO_DB=/data/Lumo.sqlite"};
        agentPrograms.home = "/home/u";
        agentPrograms.temporaryFolder = folder.file("tmp");
        agentPrograms.ownExecutable = "/opt/lumo/vantor-lumo";
        // Nothing exists at these paths; a program is found only when the search builds exactly
        // one of them from the PATH.
        agentPrograms.isExecutable = [](const std::string& path) {
            return path == "/agents/bin/claude" || path == "/agents/bin/codex";
        };
        app = addApp("app-1", "Alpha");
    }

    ReleaseAgent& agent() { return model().releaseAgent(); }

    // When this returns, every queued pass that ends by itself has been played, handoffs included,
    // so tests can check the outcome right away.
    void start(bool performanceOnly = false, std::optional<std::string> prompt = std::nullopt) {
        agent().run(app, std::move(prompt), performanceOnly, model().store());
        settle();
    }

    // A successful tool call logged by the pass's MCP server, under the given agent name.
    std::function<void()> call(std::string agentName, bool ok = true) {
        // The row is written when the closure runs and takes the schedule's time of that moment,
        // which places it inside the pass that makes the call.
        return [this, agentName, ok] {
            AgentActivity::record(*server, agentName, "release_plan", "app-1", "Read the plan", ok,
                                  "overview", schedule.now());
        };
    }
    // The name has to fit the program that runs the pass, such as "Lumo Codex" for Codex, or the
    // pass counts as one without calls.
    ScriptedPass pass(std::string answer, std::string agentName) {
        ScriptedPass scripted;
        scripted.answer = std::move(answer);
        scripted.calls = call(std::move(agentName));
        return scripted;
    }
    // No exit status means the program runs until it is signalled or told to exit; with
    // ignoresTerm, SIGTERM leaves it running too.
    ScriptedPass hanging(bool ignoresTerm = false) {
        ScriptedPass scripted;
        scripted.exitStatus = std::nullopt;
        scripted.ignoresTerm = ignoresTerm;
        return scripted;
    }
    // The prompt is the last argument of the command line. A launch that didn't happen throws here
    // and fails the test.
    std::string prompt(size_t launch) const { return starter->launches.at(launch).arguments.back(); }
    // Counts what is in the temporary folder, so 0 means that the passes have cleaned up after
    // themselves.
    size_t passFolders() const {
        return static_cast<size_t>(
            std::distance(fs::directory_iterator(folder.file("tmp")), fs::directory_iterator()));
    }

    std::shared_ptr<FakeAgentStarter> starter;
    TrackedApp app;
};

TEST_F(ReleaseAgentRun, AHandoffStartsTheReviewWithTheOtherProgram) {
    agent().setProvider(AgentProvider::codex);
    // The marker on the last line asks for the review and is cut from the shown result, along with
    // the blank line before it.
    starter->passes = {pass("Drafted German and French.\n\nHANDOFF_REVIEW", "Lumo Codex")};
    starter->passes.push_back(hanging());
    start();

    ASSERT_EQ(starter->launches.size(), 2u);
    EXPECT_EQ(starter->launches[0].arguments.front(), "/agents/bin/codex");
    // rfind from position 0 tests for a prefix, as the rest of the prompt doesn't matter here.
    EXPECT_EQ(prompt(0).rfind(
                  "Use vantor-lumo tools for app app-1. Prepare the next App Store update for app app-1", 0),
              0u);
    EXPECT_EQ(starter->launches[1].arguments.front(), "/agents/bin/claude");
    EXPECT_EQ(prompt(1), "Use vantor-lumo tools for app app-1. " + ReleaseAgent::reviewPrompt("app-1"));
    EXPECT_EQ(agent().status(), "Claude Code · Alpha · pass 2");
    // The writer's answer stays on show while the reviewer works.
    EXPECT_EQ(agent().result(), "Drafted German and French.");
    EXPECT_TRUE(agent().running());

    // Logged first, so that the missing answer is the one thing wrong with this pass.
    call("Lumo Claude Code")();
    starter->processes[1]->exit(0);
    // The exit is noticed at the next poll, a quarter of a second on.
    advance(0.25);
    // Exit 0 without an answer is a failure, quoting the (empty) diagnostics.
    EXPECT_EQ(agent().status(), "Agent needs attention");
    // The failure goes on a line below the earlier answer instead of replacing it.
    EXPECT_EQ(agent().result(), "Drafted German and French.\nUnexpected data: Claude Code exited (0). ");
    EXPECT_FALSE(agent().running());
    EXPECT_EQ(agent().process(), nullptr);
    EXPECT_EQ(passFolders(), 0u);
}

TEST_F(ReleaseAgentRun, EndsOnTheOutcomeOfEachLastPass) {
    struct Case {
        std::string name;
        bool performanceOnly;
        std::vector<std::string> answers; // alternating writer (Claude Code) and reviewer
        size_t passes;
        std::string status;
        std::string result;
    };
    // A marker counts only for the role that may give it: the writer hands over with
    // HANDOFF_REVIEW, the reviewer hands back with HANDOFF_WRITE. A reviewer's HANDOFF_REVIEW is
    // plain text and stays in the result. A performance run drops the marker but starts no review,
    // and the sixth pass's request for a seventh is not followed.
    const std::vector<Case> cases = {
        {"no marker", false, {"Done."}, 1, "Agent finished", "Done."},
        {"reviewer's wrong marker",
         false,
         {"A\nHANDOFF_REVIEW", "B\nHANDOFF_REVIEW"},
         2,
         "Agent finished",
         "B\nHANDOFF_REVIEW"},
        {"performance only", true, {"Ranks are up.\nHANDOFF_REVIEW"}, 1, "Agent finished", "Ranks are up."},
        {"six passes",
         false,
         {"1\nHANDOFF_REVIEW", "2\nHANDOFF_WRITE", "3\nHANDOFF_REVIEW", "4\nHANDOFF_WRITE",
          "5\nHANDOFF_REVIEW", "6\nHANDOFF_WRITE"},
         6,
         "Six passes completed. Run again to continue from saved work.",
         "6"},
    };
    agent().setProvider(AgentProvider::claude);
    for (const Case& c : cases) {
        // The starter is shared by all cases, so the count has to begin at zero for each.
        starter->launches.clear();
        // Even positions are the writer's, Claude Code here, and odd ones the reviewer's; a name
        // out of step would end the run early for want of a call.
        for (size_t index = 0; index < c.answers.size(); ++index)
            starter->passes.push_back(
                pass(c.answers[index], index % 2 == 0 ? "Lumo Claude Code" : "Lumo Codex"));
        start(c.performanceOnly);
        EXPECT_EQ(starter->launches.size(), c.passes) << c.name;
        EXPECT_EQ(agent().status(), c.status) << c.name;
        EXPECT_EQ(agent().result(), c.result) << c.name;
        EXPECT_FALSE(agent().running()) << c.name;
    }
    // Still the launches of the last case: the sixth has the odd index 5, so it is the reviewer's.
    EXPECT_EQ(starter->launches[5].arguments.front(), "/agents/bin/codex");
    EXPECT_EQ(passFolders(), 0u);
}

TEST_F(ReleaseAgentRun, APassWithoutItsOwnSuccessfulCallNeedsAttention) {
    // An earlier run's row does not count for the next one.
    call("Lumo Codex")();
    struct Case {
        std::string name;
        std::function<void()> calls;
    };
    // Codex is the writer by default, so only a successful "Lumo Codex" row made during the pass
    // would count. The rows of earlier cases stay in the database and must not help later ones.
    const std::vector<Case> cases = {
        {"no call", nullptr},
        {"failed call", call("Lumo Codex", false)},
        {"another agent's call", call("Lumo Claude Code")},
    };
    for (const Case& c : cases) {
        ScriptedPass scripted;
        scripted.answer = "I could not reach the tools.";
        scripted.calls = c.calls;
        starter->passes = {scripted};
        start();
        EXPECT_EQ(agent().status(), "Agent needs attention") << c.name;
        EXPECT_EQ(agent().result(),
                  "Unexpected data: The agent made no successful Lumo calls for Alpha. Check its "
                  "sign-in and run again. I could not reach the tools.")
            << c.name;
    }
}

TEST_F(ReleaseAgentRun, StopEndsTheProgramsGroupAndStartsNoFurtherPass) {
    // The second pass ignores SIGTERM, so the stop has to go through its whole grace.
    starter->passes = {pass("Drafted.\nHANDOFF_REVIEW", "Lumo Codex"), hanging(true)};
    start();
    ASSERT_EQ(starter->launches.size(), 2u);
    const std::shared_ptr<FakeAgentProcess> reviewer = starter->processes[1];

    agent().stop();
    EXPECT_EQ(agent().status(), "Stopping…");
    // SIGTERM goes out within stop() itself, before the schedule moves.
    EXPECT_EQ(reviewer->signals, std::vector<int>{SIGTERM});
    // The grace lasts 3 s: at 2.75 s nothing more has been sent, at 3 s SIGKILL follows, and the
    // poll at 3.25 s finds the program ended.
    advance(2.75);
    EXPECT_TRUE(agent().running()); // the program ignores SIGTERM
    EXPECT_EQ(agent().status(), "Stopping…");
    advance(0.25);
    EXPECT_EQ(reviewer->signals, (std::vector<int>{SIGTERM, SIGKILL}));
    advance(0.25);
    EXPECT_EQ(agent().status(), "Stopped");
    // What the finished first pass reported outlives the stop.
    EXPECT_EQ(agent().result(), "Drafted.");
    EXPECT_FALSE(agent().running());
    EXPECT_EQ(starter->launches.size(), 2u);
    EXPECT_EQ(passFolders(), 0u);
}

TEST_F(ReleaseAgentRun, WhatAProgramLeavesInItsGroupIsKilledAfterTheGraceThenItIsReaped) {
    // The program ends on SIGTERM or by itself, but helpers it started may live on.
    struct Case {
        std::string name;
        std::function<void(FakeAgentProcess&)> end;
    };
    // Three ways for a pass to end, each followed by the same clean-up of its group.
    const std::vector<Case> cases = {
        {"stop", [this](FakeAgentProcess&) { agent().stop(); }},
        {"time limit", [this](FakeAgentProcess&) { advance(ReleaseAgent::passLimit); }},
        {"its own end", [](FakeAgentProcess& program) { program.exit(0); }},
    };
    for (const Case& c : cases) {
        starter->passes = {hanging()};
        start();
        const std::shared_ptr<FakeAgentProcess> program = starter->processes.back();
        c.end(*program);
        advance(ReleaseAgent::pollInterval);
        // The run is over one poll after the end and doesn't wait for the grace.
        EXPECT_FALSE(agent().running()) << c.name;
        EXPECT_EQ(program->signals, std::vector<int>{SIGTERM}) << c.name;
        // An ended program that isn't reaped keeps its process number taken. That way the later
        // SIGKILL can't reach a stranger's group that was given the same number.
        EXPECT_FALSE(program->reaped) << c.name;
        advance(ReleaseAgent::killGrace);
        // SIGKILL comes before the reaping, while the number is still held.
        EXPECT_EQ(program->signals, (std::vector<int>{SIGTERM, SIGKILL})) << c.name;
        EXPECT_TRUE(program->reaped) << c.name;
    }
}

TEST_F(ReleaseAgentRun, APassEndsAtItsTimeLimit) {
    starter->passes = {hanging()};
    start();
    // The limit runs on the steady clock: setting the wall clock forward ends no healthy pass, and
    // setting it back keeps no pass from its end.
    schedule.stepWallClock(2 * 3600);
    // Together with the next step of 0.25 s this makes 1200 s, the limit. The wall clock is
    // already 7200 s ahead by then, so a limit measured on it would have ended the pass.
    advance(1199.75);
    EXPECT_TRUE(starter->processes[0]->signals.empty());
    schedule.stepWallClock(-86'400);
    advance(0.25);
    EXPECT_EQ(starter->processes[0]->signals, std::vector<int>{SIGTERM});
    // The signal goes out at the limit, but the run shows its end at the poll that finds the
    // program gone.
    advance(0.25);
    EXPECT_EQ(agent().status(), "Agent needs attention");
    EXPECT_EQ(
        agent().result(),
        "Unexpected data: This pass reached its 20-minute limit. Saved drafts are available to resume.");
    EXPECT_EQ(passFolders(), 0u);

    // Stopped after the limit was reached, the pass still reports the limit; the run shows "Stopped".
    starter->passes = {hanging(true)};
    start();
    advance(1200);
    agent().stop();
    // SIGTERM went out at the limit and was ignored. The 3 s of grace bring SIGKILL, and the last
    // 0.25 s the poll that closes the run.
    advance(3.25);
    EXPECT_EQ(agent().status(), "Stopped");
    EXPECT_EQ(agent().result(), "");
}

TEST_F(ReleaseAgentRun, RunsEachPassInAPrivateFolderItRemoves) {
    struct Seen {
        std::string folder;
        unsigned folderMode = 0;
        unsigned answerMode = 0;
        std::vector<std::string> environment;
    } seen;
    // Looks at the folder during the launch, because it is gone once the run has ended.
    starter->onStart = [&](const AgentStarter::Launch& launch) {
        struct stat info {};
        seen.folder = launch.workingFolder;
        ::stat(launch.workingFolder.c_str(), &info);
        // The mask drops the file type and keeps the permission bits with the set-id and sticky
        // bits, so an extra bit would fail the comparison as well.
        seen.folderMode = info.st_mode & 07777;
        ::lstat((launch.workingFolder + "/answer").c_str(), &info);
        // Read with lstat, which doesn't follow links: a link in place of the file would show its
        // own mode.
        seen.answerMode = info.st_mode & 07777;
        seen.environment = launch.environment;
    };
    ScriptedPass failing;
    // This pass logs no call either, yet the exit status is what gets reported.
    failing.exitStatus = 3;
    failing.diagnostics = "Error: not logged in\n";
    starter->passes = {failing};
    start();
    EXPECT_EQ(fs::path(seen.folder).parent_path(), fs::path(folder.file("tmp")));
    EXPECT_TRUE(fs::path(seen.folder).filename().string().starts_with("Lumo-agent-"));
    EXPECT_EQ(seen.folderMode, 0700u);
    EXPECT_EQ(seen.answerMode, 0600u);
    // The program's own folder comes first, then two fixed folders, then the inherited PATH
    // unchanged, which is why /agents/bin appears twice.
    EXPECT_EQ(seen.environment.back(),
              "PATH=/agents/bin:/home/linuxbrew/.linuxbrew/bin:/usr/local/bin:/agents/bin:relative");
    EXPECT_FALSE(fs::exists(seen.folder));
    // The line break at the end of the diagnostics is trimmed.
    EXPECT_EQ(agent().result(), "Unexpected data: Codex exited (3). Error: not logged in");
}

TEST_F(ReleaseAgentRun, ReportsAMissingProgramAndIgnoresASecondRun) {
    // The search finds nothing, so the run ends before it makes a folder or starts a program.
    agentPrograms.isExecutable = [](const std::string&) { return false; };
    agent().setProvider(AgentProvider::claude);
    start();
    EXPECT_EQ(agent().result(), "Install and sign in to Claude Code on this computer, or choose another "
                                "writer in Settings → Agents.");
    EXPECT_TRUE(starter->launches.empty());
    EXPECT_EQ(passFolders(), 0u);
}

TEST_F(ReleaseAgentRun, ASecondRunWhileOneRunsChangesNothing) {
    starter->passes = {hanging()};
    start();
    const std::string status = agent().status();
    // Another app with another prompt, so anything the second run overwrote would show.
    TrackedApp other = addApp("app-2", "Beta");
    agent().run(other, "Other work.", false, model().store());
    settle();
    EXPECT_EQ(agent().status(), status);
    EXPECT_EQ(agent().appID(), "app-1");
    EXPECT_EQ(starter->launches.size(), 1u);
}

TEST_F(ReleaseAgentRun, ClosingTheWindowEndsTheProgramAndRemovesItsFolder) {
    starter->passes = {hanging(true)};
    start();
    ASSERT_EQ(passFolders(), 1u);
    const std::shared_ptr<FakeAgentProcess> program = starter->processes[0];
    closeModel();
    // The fake's fields are filled on another thread, so they are read only after this wait.
    AgentEndings::shared().waitForAll();
    // Ended off the GUI thread, so the grace before SIGKILL doesn't hold up the close.
    EXPECT_NE(program->endedOn, std::this_thread::get_id());
    EXPECT_EQ(program->endedWithGrace, ReleaseAgent::killGrace);
    EXPECT_EQ(program->signals, (std::vector<int>{SIGTERM, SIGKILL}));
    EXPECT_EQ(passFolders(), 0u);
}

TEST_F(ReleaseAgentRun, ClosingDuringAStopsGraceEndsTheProgramAndLeavesNothingWaiting) {
    starter->passes = {hanging(true)};
    start();
    const std::shared_ptr<FakeAgentProcess> program = starter->processes[0];
    agent().stop();
    closeModel();
    AgentEndings::shared().waitForAll();
    EXPECT_NE(program->endedOn, std::this_thread::get_id());
    EXPECT_EQ(program->endedWithGrace, ReleaseAgent::killGrace);
    // stop() sends the first SIGTERM. The close doesn't take over what is left of that grace: it
    // sends SIGTERM again, allows a full grace and then kills.
    EXPECT_EQ(program->signals, (std::vector<int>{SIGTERM, SIGTERM, SIGKILL}));
    // Neither the pass's polling nor the grace before SIGKILL is left asleep on the schedule.
    EXPECT_EQ(schedule.sleeping(), 0u);
    EXPECT_EQ(passFolders(), 0u);
}

TEST_F(ReleaseAgentRun, KeepsTheWriterAndModelsPerUser) {
    EXPECT_EQ(agent().provider(), AgentProvider::codex);
    agent().setProvider(AgentProvider::claude);
    agent().setCodexModel("gpt-5");
    agent().setClaudeModel(" ");
    // The next agent() call builds a new model, so the values below come from the stored settings
    // and not from memory.
    closeModel();
    EXPECT_EQ(defaults->value("lumoWriter").toString(), "claude");
    EXPECT_EQ(agent().provider(), AgentProvider::claude);
    EXPECT_EQ(agent().codexModel(), "gpt-5");
    EXPECT_EQ(agent().claudeModel(), " ");

    // The stored name has to match exactly: "Claude" with a capital falls back to Codex, the
    // default.
    for (const auto& [stored, provider] :
         std::vector<std::pair<QString, AgentProvider>>{{"codex", AgentProvider::codex},
                                                        {"Claude", AgentProvider::codex},
                                                        {"claude", AgentProvider::claude}}) {
        defaults->setValue("lumoWriter", stored);
        closeModel();
        EXPECT_EQ(agent().provider(), provider) << stored.toStdString();
    }

    starter->passes = {pass("Done.", "Lumo Claude Code")};
    start();
    const auto& arguments = starter->launches.at(0).arguments;
    // The loop ended with Claude as the writer, whose model is a single space. It is kept as
    // typed, but a blank model adds no option to the command line.
    EXPECT_EQ(std::count(arguments.begin(), arguments.end(), "--model"), 0);
}

} // namespace
} // namespace lumo::testing
