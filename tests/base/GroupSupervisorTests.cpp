// The supervisor the window's agents run under: this program started again in its supervising mode.
#include "base/ChildProcess.h"
#include "base/GroupSupervisor.h"
#include "fakes/Pipe.h"
#include "fakes/ProcessEnded.h"
#include "fakes/TempFolder.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace lumo::testing {
namespace {

ChildProcess::Options supervised(std::vector<std::string> program, pid_t parent, int error = -1) {
    ChildProcess::Options options;
    options.arguments = GroupSupervisor::arguments(LUMO_BINARY, parent, 1, program);
    options.environment = {"PATH=/usr/bin:/bin"};
    options.parentDeathSignal = GroupSupervisor::parentDeathSignal;
    options.error = error;
    return options;
}

TEST(GroupSupervisor, EndsAsTheProgramEnds) {
    {
        ChildProcess child(supervised({"/bin/sh", "-c", "exit 3"}, ::getpid()));
        const auto ending = child.wait(30);
        ASSERT_TRUE(ending);
        EXPECT_EQ(ending->exitCode, 3);
    }
    {
        ChildProcess child(supervised({"/bin/sh", "-c", "kill -TERM $$"}, ::getpid()));
        const auto ending = child.wait(30);
        ASSERT_TRUE(ending);
        EXPECT_EQ(ending->signal, SIGTERM);
    }
    {
        Pipe error;
        ChildProcess child(supervised({"/nonexistent/agent", "--print"}, ::getpid(), error.write));
        error.closeWrite();
        EXPECT_EQ(error.drain(), "Couldn't start /nonexistent/agent: No such file or directory.\n");
        const auto ending = child.wait(30);
        ASSERT_TRUE(ending);
        EXPECT_EQ(ending->exitCode, 127);
    }
}

// A signal to the group reaches the program, which ends, and the supervisor with it; the window
// reads the program's own ending.
TEST(GroupSupervisor, TheGroupsSignalsAreTheProgramsToActOn) {
    ChildProcess child(
        supervised({"/bin/sh", "-c", "trap 'exit 7' TERM; while :; do sleep 0.01; done"}, ::getpid()));
    // The program's trap is set once the program runs; until then the group's SIGTERM would end it
    // with the signal itself, so the test waits for it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool trapped = false;
    while (!trapped && std::chrono::steady_clock::now() < deadline) {
        for (const GroupMember& member : groupMembers(child.id()))
            trapped = trapped || (member.parent == child.id() && catchesSignal(member.id, SIGTERM));
        std::this_thread::yield();
    }
    ASSERT_TRUE(trapped);
    child.signalGroup(SIGTERM);
    const auto ending = child.wait(30);
    ASSERT_TRUE(ending);
    EXPECT_EQ(ending->exitCode, 7);
}

// A starter of its own: a shell that starts the supervisor for itself over the program, says the
// supervisor's id (its group's) and waits.
ChildProcess::Options starterOf(const std::vector<std::string>& program, int output) {
    ChildProcess::Options starter;
    starter.arguments = {"/bin/bash", "-c",
                         "sup=$1; shift; \"$sup\" " + std::string(GroupSupervisor::modeArgument) +
                             " $$ 1 -- \"$@\" & echo $!; wait",
                         "bash", LUMO_BINARY};
    starter.arguments.insert(starter.arguments.end(), program.begin(), program.end());
    starter.environment = {"PATH=/usr/bin:/bin"};
    starter.output = output;
    return starter;
}

// Waits until the group has that many processes, at most 30 s.
bool groupGrowsTo(pid_t group, std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (groupMembers(group).size() < count && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    return groupMembers(group).size() == count;
}

// Waits until nothing of the group is left, at most 30 s.
bool groupEnds(pid_t group) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (groupAlive(group) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    return !groupAlive(group);
}

// A kill of every process of this program's name takes the supervisor and its starter at once:
// the program goes with the supervisor.
TEST(GroupSupervisor, KilledWithItsStarterItTakesTheProgramWithIt) {
    Pipe output;
    ChildProcess shell(starterOf({"/bin/sleep", "600"}, output.write));
    output.closeWrite();
    const pid_t group = std::stoi(output.line());
    ASSERT_GT(group, 0);
    ASSERT_TRUE(groupGrowsTo(group, 2)) << "the supervisor and the program";
    // The supervisor first, so its starter's end can't be what ends the program.
    ::kill(group, SIGKILL);
    shell.signalGroup(SIGKILL);
    ASSERT_TRUE(shell.wait(30));
    EXPECT_TRUE(groupEnds(group));
    if (groupAlive(group)) ::kill(-group, SIGKILL);
}

// Its starter killed outright: the supervisor ends the whole group, what ignores SIGTERM too, and
// starts nothing when its starter is gone before it could.
TEST(GroupSupervisor, WhenItsStarterIsGoneItEndsTheWholeGroup) {
    TempFolder folder;
    {
        ChildProcess late(supervised({"/usr/bin/touch", folder.file("started")}, 1));
        const auto ending = late.wait(30);
        ASSERT_TRUE(ending);
        EXPECT_EQ(ending->exitCode, 1);
        EXPECT_FALSE(std::filesystem::exists(folder.file("started")));
    }
    // The program leaves a helper that ignores SIGTERM.
    Pipe output;
    ChildProcess shell(starterOf({"/bin/sh", "-c", "(trap '' TERM; exec sleep 600) & wait"}, output.write));
    output.closeWrite();
    const pid_t group = std::stoi(output.line());
    ASSERT_GT(group, 0);
    ASSERT_TRUE(groupGrowsTo(group, 3)) << "the supervisor, the program and its helper";
    shell.signalGroup(SIGKILL);
    ASSERT_TRUE(shell.wait(30));
    EXPECT_TRUE(groupEnds(group));
    if (groupAlive(group)) ::kill(-group, SIGKILL);
}

} // namespace
} // namespace lumo::testing
