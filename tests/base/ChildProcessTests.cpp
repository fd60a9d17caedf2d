#include "base/ChildProcess.h"
#include "fakes/Pipe.h"

#include <array>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <fcntl.h>
#include <future>
#include <optional>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <stop_token>
#include <string>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <system_error>
#include <thread>
#include <unistd.h>

using lumo::ChildProcess;
using lumo::testing::Pipe;

namespace {

ChildProcess::Options options(std::vector<std::string> arguments, int output = -1) {
    ChildProcess::Options made;
    made.arguments = std::move(arguments);
    made.environment = {"PATH=/usr/bin:/bin"};
    made.output = output;
    return made;
}

// Blocks until the process (not a child of this one) is gone.
bool waitsForEnd(pid_t pid) {
    const int handle = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (handle < 0) return errno == ESRCH;
    pollfd watch{handle, POLLIN, 0};
    const int ready = ::poll(&watch, 1, 30'000);
    ::close(handle);
    return ready == 1;
}

} // namespace

TEST(ChildProcess, HandsEveryArgumentOverUnchangedWithoutAShell) {
    const std::vector<std::string> words{"two words", "it's \"quoted\"", "$HOME", "*", "a;b|c", "`id`", "",
                                         "\\n"};
    Pipe output;
    std::vector<std::string> arguments{"/usr/bin/printf", "[%s]\\n"};
    arguments.insert(arguments.end(), words.begin(), words.end());
    ChildProcess child(options(arguments, output.write));
    std::string expected;
    for (const auto& word : words)
        expected += "[" + word + "]\n";
    EXPECT_EQ(output.drain(), expected);
    const auto ending = child.wait(std::nullopt);
    ASSERT_TRUE(ending);
    EXPECT_TRUE(ending->succeeded());
}

namespace {

// What the child prints, run to its end.
std::string printed(ChildProcess::Options given) {
    Pipe output;
    given.output = output.write;
    ChildProcess child(given);
    const std::string text = output.drain();
    child.wait(std::nullopt);
    return text;
}

} // namespace

TEST(ChildProcess, GetsOnlyTheGivenEnvironmentFolderAndDescriptors) {
    ChildProcess::Options env = options({"/usr/bin/env"});
    env.environment = {"ONLY=this"};
    EXPECT_EQ(printed(env), "ONLY=this\n");

    ChildProcess::Options pwd = options({"/usr/bin/pwd"});
    pwd.workingFolder = "/";
    EXPECT_EQ(printed(pwd), "/\n");

    // A descriptor this process left open without close-on-exec still stays out of the child.
    const int leaked = ::dup2(STDIN_FILENO, 57);
    ASSERT_EQ(leaked, 57);
    const std::string descriptors = printed(options({"/usr/bin/ls", "/proc/self/fd"}));
    ::close(leaked);
    EXPECT_EQ(descriptors.find("57\n"), std::string::npos) << descriptors;
}

TEST(ChildProcess, SaysWhenTheProgramCannotStart) {
    try {
        ChildProcess child(options({"/nonexistent/program"}));
        FAIL() << "started";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code().value(), ENOENT);
    }
    // Never looked up on PATH, so a bare name is no program.
    EXPECT_THROW(ChildProcess(options({"printf"})), std::system_error);
}

TEST(ChildProcess, ReportsTheExitStatusAndTheEndingSignal) {
    const auto failed = ChildProcess(options({"/usr/bin/false"})).wait(std::nullopt);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->exitCode, 1);
    EXPECT_FALSE(failed->succeeded());

    ChildProcess sleeper(options({"/usr/bin/sleep", "300"}));
    sleeper.signalGroup(SIGKILL);
    const auto killed = sleeper.wait(std::nullopt);
    ASSERT_TRUE(killed);
    EXPECT_EQ(killed->signal, SIGKILL);
    EXPECT_FALSE(killed->exitCode);
}

TEST(ChildProcess, EndsTheWholeGroupWhenTheTimeLimitPasses) {
    // The child starts a grandchild of its own, says its id, and hangs.
    Pipe output;
    ChildProcess child(options({"/bin/sh", "-c", "sleep 300 & echo $!; exec sleep 300"}, output.write));
    output.closeWrite();
    const pid_t grandchild = std::stoi(output.line());
    EXPECT_FALSE(child.wait(0)) << "a time limit of nothing passes at once";
    const auto ending = child.end(5);
    EXPECT_EQ(ending.signal, SIGTERM);
    EXPECT_TRUE(waitsForEnd(grandchild));
}

TEST(ChildProcess, StopsWaitingWhenAStopIsRequested) {
    ChildProcess child(options({"/usr/bin/sleep", "300"}));
    std::stop_source stop;
    std::jthread requester([&stop] { stop.request_stop(); });
    EXPECT_FALSE(child.wait(std::nullopt, stop.get_token()));
    // Going out of scope kills and reaps it.
}

namespace {

// Whether the thread of this process is wholly gone, polled for at most 30 s: by then everything
// its end does, a parent-death signal to its children included, is done.
bool threadGone(pid_t thread) {
    const std::string path = "/proc/self/task/" + std::to_string(thread);
    for (int look = 0; look < 30'000; ++look) {
        if (::access(path.c_str(), F_OK) != 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

} // namespace

TEST(ChildProcess, AParentDeathSignalWaitsForTheProcessNotTheStartingThread) {
    std::optional<ChildProcess> child;
    pid_t starter = 0;
    std::thread([&] {
        starter = ::gettid();
        ChildProcess::Options given = options({"/usr/bin/sleep", "300"});
        given.parentDeathSignal = SIGTERM;
        child.emplace(given);
    }).join();
    ASSERT_TRUE(threadGone(starter));
    // Had the thread's end sent SIGTERM, that would be how the child ended.
    child->signalGroup(SIGKILL);
    const auto ending = child->wait(std::nullopt);
    ASSERT_TRUE(ending);
    EXPECT_EQ(ending->signal, SIGKILL);
}

TEST(ChildProcess, PeekingLeavesAnEndedChildsGroupReachable) {
    // The child starts a helper that ignores SIGTERM, says its id, and exits.
    Pipe output;
    ChildProcess child(
        options({"/bin/sh", "-c", "(trap '' TERM; exec sleep 300) & echo $!; exit 3"}, output.write));
    output.closeWrite();
    const pid_t helper = std::stoi(output.line());
    siginfo_t info{};
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(child.id()), &info, WEXITED | WNOWAIT), 0);
    const auto peeked = child.peek();
    ASSERT_TRUE(peeked);
    EXPECT_EQ(peeked->exitCode, 3);
    child.signalGroup(SIGKILL);
    EXPECT_TRUE(waitsForEnd(helper));
    EXPECT_EQ(child.wait(std::nullopt)->exitCode, 3);
}

namespace {

// Refuses pidfds to the calling thread alone, as a restrictive container's filter does to all.
bool refusePidfdsOnThisThread() {
    sock_filter rules[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_pidfd_open, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(rules)), rules};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

} // namespace

TEST(ChildProcess, NeverBlocksPastItsLimitWithoutAPidfd) {
    std::promise<pid_t> started;
    std::future<pid_t> startedID = started.get_future();
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    bool refused = false;
    bool runningAtOnce = false;
    bool stopHeard = false;
    std::optional<ChildProcess::Ending> ending;
    std::stop_source stop;
    // Seccomp filters hold for the thread that sets them, so the rest of the tests keep their pidfds.
    std::jthread restricted([&] {
        const long probe = refusePidfdsOnThisThread() ? ::syscall(SYS_pidfd_open, ::getpid(), 0) : 0;
        refused = probe < 0;
        if (probe > 0) ::close(static_cast<int>(probe));
        if (!refused) {
            started.set_value(-1);
            done.set_value();
            return;
        }
        ChildProcess child(options({"/usr/bin/sleep", "300"}));
        started.set_value(child.id());
        runningAtOnce = !child.wait(0) && !child.wait(0.001) && !child.peek();
        {
            std::jthread requester([&stop] { stop.request_stop(); });
            stopHeard = !child.wait(std::nullopt, stop.get_token());
        }
        child.signalGroup(SIGKILL);
        ending = child.wait(std::nullopt);
        done.set_value();
    });
    const pid_t child = startedID.get();
    if (finished.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        ::kill(child, SIGKILL); // frees the blocked wait, so the test ends
        ADD_FAILURE() << "a wait blocked past its limit";
    }
    restricted.join();
    if (!refused) GTEST_SKIP() << "this system can't refuse pidfds to a thread";
    EXPECT_TRUE(runningAtOnce);
    EXPECT_TRUE(stopHeard);
    ASSERT_TRUE(ending);
    EXPECT_EQ(ending->signal, SIGKILL);
}
