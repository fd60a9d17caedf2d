#include "base/GroupSupervisor.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace lumo {

static_assert(GroupSupervisor::parentDeathSignal == SIGHUP);

namespace {

using SteadyClock = std::chrono::steady_clock;

// How often the supervisor looks whether its starter still lives, should a signal go astray.
constexpr std::chrono::milliseconds lookInterval{500};

template <typename Number> std::optional<Number> numberArgument(const char* text) {
    Number value{};
    const char* end = text + std::strlen(text);
    const auto [stop, error] = std::from_chars(text, end, value);
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

[[noreturn]] void refuseArguments() {
    std::fputs("Lumo's group supervisor was started with arguments it can't read.\n", stderr);
    std::_Exit(2);
}

// Waits for one of the signals, at most until the deadline.
void waitForSignal(const sigset_t& signals, SteadyClock::time_point deadline) {
    const auto left = std::max(deadline - SteadyClock::now(), SteadyClock::duration::zero());
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
    const timespec timeout{
        static_cast<time_t>(seconds.count()),
        static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(left - seconds).count())};
    siginfo_t info{};
    ::sigtimedwait(&signals, &info, &timeout);
}

// Reaps every ended child, the program among them; its status when it was one of them. False in
// `left` when no child at all is left.
std::optional<int> reapChildren(pid_t program, bool& left) {
    std::optional<int> programStatus;
    left = true;
    for (;;) {
        int status = 0;
        const pid_t ended = ::waitpid(-1, &status, WNOHANG);
        if (ended > 0) {
            if (ended == program) programStatus = status;
            continue;
        }
        if (ended < 0 && errno == EINTR) continue;
        if (ended < 0) left = false; // ECHILD
        return programStatus;
    }
}

// The starter is gone: the group ends, politely first.
[[noreturn]] void endGroup(double grace, const sigset_t& childEnded) {
    ::kill(0, SIGTERM); // the supervisor's own copy stays blocked
    const auto deadline = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                                   std::chrono::duration<double>(grace));
    bool left = true;
    while (left && SteadyClock::now() < deadline) {
        reapChildren(-1, left);
        if (left) waitForSignal(childEnded, deadline);
    }
    ::kill(0, SIGKILL); // whatever is left, the supervisor too
    std::_Exit(0);
}

// Ends as the program ended, so the starter reads the program's own ending.
[[noreturn]] void endAs(int status) {
    if (WIFEXITED(status)) std::_Exit(WEXITSTATUS(status));
    const int signal = WTERMSIG(status);
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::kill(::getpid(), signal);
    std::_Exit(128 + signal);
}

// The program in a child of the supervisor, in the supervisor's group. Killed when the supervisor
// is: a kill of every process of this program's name takes the window and the supervisor at once,
// and nobody would be left to end the program. No grace then, since nobody could follow it up.
pid_t startProgram(char** program, const sigset_t& original) {
    const pid_t supervisor = ::getpid();
    const pid_t child = ::fork();
    if (child != 0) return child;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The supervisor may have died before the request took hold.
    if (::getppid() != supervisor) std::_Exit(1);
    ::sigprocmask(SIG_SETMASK, &original, nullptr);
    ::execve(program[0], program, environ);
    const int error = errno;
    std::fprintf(stderr, "Couldn't start %s: %s.\n", program[0], std::strerror(error));
    std::_Exit(127);
}

} // namespace

std::vector<std::string> GroupSupervisor::arguments(const std::string& supervisor, pid_t parent, double grace,
                                                    const std::vector<std::string>& program) {
    char graceText[32];
    const auto written = std::to_chars(graceText, graceText + sizeof graceText, grace);
    std::vector<std::string> list{supervisor, std::string(modeArgument), std::to_string(parent),
                                  std::string(graceText, written.ptr), "--"};
    list.insert(list.end(), program.begin(), program.end());
    return list;
}

bool GroupSupervisor::asked(int argc, char** argv) {
    return argc > 1 && argv[1] == modeArgument;
}

void GroupSupervisor::run(int argc, char** argv) {
    if (argc < 6 || std::strcmp(argv[4], "--") != 0) refuseArguments();
    const auto parent = numberArgument<pid_t>(argv[2]);
    const auto grace = numberArgument<double>(argv[3]);
    if (!parent || !grace || !(*grace >= 0)) refuseArguments();

    // The signals are taken when the supervisor asks for them: its starter's death, a child's end,
    // and the signals to end that reach the whole group, which are the program's to act on.
    sigset_t taken;
    sigemptyset(&taken);
    for (const int signal : {SIGHUP, SIGCHLD, SIGTERM, SIGINT, SIGQUIT})
        sigaddset(&taken, signal);
    sigset_t original;
    ::sigprocmask(SIG_BLOCK, &taken, &original);
    sigset_t awaited;
    sigemptyset(&awaited);
    sigaddset(&awaited, SIGHUP);
    sigaddset(&awaited, SIGCHLD);
    sigset_t childEnded;
    sigemptyset(&childEnded);
    sigaddset(&childEnded, SIGCHLD);

    // The starter may have gone before this process could hear of it: then nothing is started.
    if (::getppid() != *parent) std::_Exit(1);
    // Leads the group (a child process already does).
    ::setpgid(0, 0);
    // What the program leaves behind comes here when its parent ends, so the supervisor knows when
    // nothing of the group is left.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    const pid_t program = startProgram(argv + 5, original);
    if (program < 0) {
        std::fprintf(stderr, "Couldn't start %s: %s.\n", argv[5], std::strerror(errno));
        std::_Exit(127);
    }
    // The program has the standard streams; the supervisor holds no pipe of anyone's open.
    if (const int none = ::open("/dev/null", O_RDWR | O_CLOEXEC); none >= 0)
        for (const int stream : {0, 1, 2})
            ::dup2(none, stream);

    for (;;) {
        bool left = true;
        if (const auto status = reapChildren(program, left)) endAs(*status);
        if (::getppid() != *parent) endGroup(*grace, childEnded);
        waitForSignal(awaited, SteadyClock::now() + lookInterval);
    }
}

} // namespace lumo
