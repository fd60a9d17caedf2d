#include "base/ChildProcess.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stop_token>
#include <string>
#include <sys/syscall.h>
#include <system_error>
#include <thread>
#include <unistd.h>

using lumo::ChildProcess;

namespace {

// A pipe whose read end this test keeps; the write end goes to the child.
struct Pipe {
    int read = -1;
    int write = -1;
    Pipe() {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) == 0) {
            read = ends[0];
            write = ends[1];
        }
    }
    ~Pipe() {
        closeWrite();
        if (read >= 0) ::close(read);
    }
    void closeWrite() {
        if (write >= 0) ::close(write);
        write = -1;
    }
    // Everything written until every write end is closed.
    std::string drain() {
        closeWrite();
        std::string text;
        std::array<char, 4096> buffer{};
        for (ssize_t got; (got = ::read(read, buffer.data(), buffer.size())) != 0;) {
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) break;
            text.append(buffer.data(), static_cast<size_t>(got));
        }
        return text;
    }
    // One line, without waiting for the writer to close.
    std::string line() {
        std::string text;
        for (char c; ::read(read, &c, 1) == 1 && c != '\n';)
            text += c;
        return text;
    }
};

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
