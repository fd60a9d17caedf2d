#include "base/ChildProcess.h"

#include "base/LifetimeThread.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <linux/close_range.h>
#include <poll.h>
#include <pthread.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

extern char** environ;

namespace lumo {

namespace {

std::vector<char*> childArgumentPointers(std::vector<std::string>& words) {
    std::vector<char*> list;
    list.reserve(words.size() + 1);
    for (auto& word : words)
        list.push_back(word.data());
    list.push_back(nullptr);
    return list;
}

// Everything the child needs, made ready before the fork: after it the child makes system calls only.
struct ChildStart {
    const char* program = nullptr;
    char* const* argv = nullptr;
    char* const* envp = nullptr;
    const char* workingFolder = nullptr; // null: this process's own
    int input = -1;
    int output = -1;
    int error = -1;
    int deathSignal = 0;
    pid_t parent = 0;
    int report = -1;        // the pipe that carries the errno of a failed step back to the parent
    long descriptorEnd = 0; // one past the highest descriptor, for closing them one by one
};

[[noreturn]] void childFailed(const ChildStart& start) {
    const int error = errno;
    [[maybe_unused]] const ssize_t written = ::write(start.report, &error, sizeof error);
    ::_exit(127);
}

// Every handled signal back to its default, as our handlers must not run in the child before it
// execs, and SIGPIPE too should we ignore it; other ignored signals stay ignored.
void resetChildSignals() {
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    sigemptyset(&defaults.sa_mask);
    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_DFL) continue;
        if (current.sa_handler == SIG_IGN && signal != SIGPIPE) continue;
        ::sigaction(signal, &defaults, nullptr);
    }
}

// The descriptor the child's standard stream takes: the caller's, else /dev/null.
bool placeChildDescriptor(int given, int target, int openFlags) {
    if (given >= 0) return given == target || ::dup2(given, target) == target;
    const int opened = ::open("/dev/null", openFlags);
    if (opened < 0 || opened == target) return opened == target;
    const bool placed = ::dup2(opened, target) == target;
    ::close(opened);
    return placed;
}

void closeChildDescriptors(const ChildStart& start) {
    // Closed at exec, so a failed exec can still report.
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
    for (long descriptor = 3; descriptor < start.descriptorEnd; ++descriptor)
        if (descriptor != start.report) ::close(static_cast<int>(descriptor));
}

[[noreturn]] void runChild(const ChildStart& start) {
    resetChildSignals();
    if (start.deathSignal != 0) {
        if (::prctl(PR_SET_PDEATHSIG, start.deathSignal) != 0) childFailed(start);
        // The parent may have gone before the signal was asked for.
        if (::getppid() != start.parent) ::_exit(127);
    }
    if (::setpgid(0, 0) != 0) childFailed(start);
    if (!placeChildDescriptor(start.input, 0, O_RDONLY) || !placeChildDescriptor(start.output, 1, O_WRONLY) ||
        !placeChildDescriptor(start.error, 2, O_WRONLY))
        childFailed(start);
    closeChildDescriptors(start);
    if (start.workingFolder != nullptr && ::chdir(start.workingFolder) != 0) childFailed(start);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(start.program, start.argv, start.envp);
    childFailed(start);
}

[[noreturn]] void failedToStart(int error, const ChildStart& start) {
    throw std::system_error(error, std::generic_category(), std::string("Couldn't start ") + start.program);
}

// What the child reported before its exec: 0 when it got there, else the failed step's errno.
int childStartFailure(int report) {
    int error = 0;
    ssize_t got = 0;
    while ((got = ::read(report, &error, sizeof error)) < 0 && errno == EINTR) {
    }
    return got == sizeof error ? error : 0;
}

// Forks and runs the child; returns once it has exec'd, or throws the errno of the step that failed.
pid_t spawnChild(ChildStart start) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) failedToStart(errno, start);
    // Above the standard descriptors, which the child replaces.
    start.report = ends[1] > 2 ? ends[1] : ::fcntl(ends[1], F_DUPFD_CLOEXEC, 3);
    if (start.report != ends[1]) ::close(ends[1]);
    if (start.report < 0) {
        ::close(ends[0]);
        failedToStart(EMFILE, start);
    }
    start.parent = ::getpid();
    start.descriptorEnd = std::clamp(::sysconf(_SC_OPEN_MAX), 1024L, 1L << 16);
    // Nothing reaches the child before it has reset its handlers.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t pid = ::fork();
    if (pid == 0) runChild(start);
    const int forkError = errno;
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ::close(start.report);
    const int failure = pid < 0 ? forkError : childStartFailure(ends[0]);
    ::close(ends[0]);
    if (failure == 0) return pid;
    if (pid > 0)
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    failedToStart(failure, start);
}

// Wakes a poll when a stop is requested.
class ChildStopSignal {
public:
    explicit ChildStopSignal(std::stop_token stop)
        : descriptor_(stop.stop_possible() ? ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK) : -1),
          callback_(std::move(stop), [this] {
              if (descriptor_ >= 0) {
                  const uint64_t one = 1;
                  [[maybe_unused]] const auto written = ::write(descriptor_, &one, sizeof one);
              }
          }) {}
    ~ChildStopSignal() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    ChildStopSignal(const ChildStopSignal&) = delete;
    ChildStopSignal& operator=(const ChildStopSignal&) = delete;
    int descriptor() const { return descriptor_; }

private:
    int descriptor_;
    std::stop_callback<std::function<void()>> callback_;
};

int childPollMilliseconds(std::optional<std::chrono::steady_clock::time_point> deadline) {
    if (!deadline) return -1;
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::clamp<long long>(left.count(), 0, 1LL << 30));
}

} // namespace

ChildProcess::ChildProcess(const Options& options) {
    if (options.arguments.empty()) throw std::invalid_argument("A child process needs a program to run.");
    std::vector<std::string> arguments = options.arguments;
    std::vector<std::string> environment = options.environment;
    const auto argv = childArgumentPointers(arguments);
    const auto envp = childArgumentPointers(environment);
    ChildStart start;
    start.program = arguments.front().c_str();
    start.argv = argv.data();
    start.envp = envp.data();
    start.workingFolder = options.workingFolder.empty() ? nullptr : options.workingFolder.c_str();
    start.input = options.input;
    start.output = options.output;
    start.error = options.error;
    start.deathSignal = options.parentDeathSignal.value_or(0);
    // A parent-death signal fires when the starting thread ends, so such a child is started by
    // the thread that lives as long as the process.
    if (start.deathSignal != 0)
        LifetimeThread::run([&] { pid_ = spawnChild(start); });
    else
        pid_ = spawnChild(start);
    handle_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !ending_) {
        ::kill(-pid_, SIGKILL);
        reap();
    }
    if (handle_ >= 0) ::close(handle_);
}

std::vector<std::string> ChildProcess::inheritedEnvironment() {
    std::vector<std::string> entries;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
        entries.emplace_back(*entry);
    return entries;
}

std::optional<ChildProcess::Ending> ChildProcess::wait(std::optional<double> seconds, std::stop_token stop) {
    if (ending_) return ending_;
    if (!endsWithin(seconds, std::move(stop))) return std::nullopt;
    return reap();
}

std::optional<ChildProcess::Ending> ChildProcess::peek() {
    if (ending_) return ending_;
    siginfo_t info{};
    int result = 0;
    while ((result = ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT)) < 0 &&
           errno == EINTR) {
    }
    // Not ours to observe any more (reaped behind our back): gone, and its id no longer ours to signal.
    if (result < 0) return ending_ = Ending{};
    if (info.si_pid == 0) return std::nullopt;
    Ending ending;
    if (info.si_code == CLD_EXITED)
        ending.exitCode = info.si_status;
    else
        ending.signal = info.si_status;
    return ending;
}

bool ChildProcess::endsWithin(std::optional<double> seconds, std::stop_token stop) {
    std::optional<std::chrono::steady_clock::time_point> deadline;
    if (seconds)
        deadline = std::chrono::steady_clock::now() +
                   std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                       std::chrono::duration<double>(std::max(0.0, *seconds)));
    const ChildStopSignal stopped(stop);
    // Without a pidfd (a restrictive container refuses it) nothing wakes on the child's end: look
    // again at growing intervals, never blocking past the limit.
    constexpr int longestLook = 50;
    for (int look = 1;; look = std::min(look * 2, longestLook)) {
        if (stop.stop_requested()) return false;
        int milliseconds = childPollMilliseconds(deadline);
        if (handle_ < 0) {
            if (peek()) return true;
            if (milliseconds == 0) return false;
            milliseconds = milliseconds < 0 ? look : std::min(milliseconds, look);
        }
        pollfd watches[2] = {{handle_, POLLIN, 0}, {stopped.descriptor(), POLLIN, 0}};
        const int ready = ::poll(watches, 2, milliseconds);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return false;
        if (handle_ >= 0) return ready > 0 && (watches[0].revents & POLLIN) != 0;
    }
}

void ChildProcess::signalGroup(int signal) {
    // Once the child is reaped its id may be another process's.
    if (pid_ > 0 && !ending_) ::kill(-pid_, signal);
}

ChildProcess::Ending ChildProcess::end(double grace) {
    if (ending_) return *ending_;
    signalGroup(SIGTERM);
    endsWithin(grace, {});
    // The child is still unreaped, so the group's id is still its own: kill whatever is left.
    signalGroup(SIGKILL);
    return reap();
}

ChildProcess::Ending ChildProcess::reap() {
    if (ending_) return *ending_;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0)
        if (errno != EINTR) {
            ending_ = Ending{};
            return *ending_;
        }
    Ending ending;
    if (WIFEXITED(status)) ending.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) ending.signal = WTERMSIG(status);
    ending_ = ending;
    return ending;
}

} // namespace lumo
