#include "base/ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/eventfd.h>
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

// A descriptor the child's standard stream takes: the caller's, else /dev/null.
void placeChildDescriptor(posix_spawn_file_actions_t& actions, int given, int target, int openFlags) {
    if (given < 0)
        posix_spawn_file_actions_addopen(&actions, target, "/dev/null", openFlags, 0);
    else if (given != target)
        posix_spawn_file_actions_adddup2(&actions, given, target);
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

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    placeChildDescriptor(actions, options.input, 0, O_RDONLY);
    placeChildDescriptor(actions, options.output, 1, O_WRONLY);
    placeChildDescriptor(actions, options.error, 2, O_WRONLY);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (!options.workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.workingFolder.c_str());
    // A clean signal state: nothing blocked, and SIGPIPE back to its default should we ignore it.
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const int error =
        ::posix_spawn(&pid_, arguments.front().c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
        pid_ = -1;
        throw std::system_error(error, std::generic_category(), "Couldn't start " + arguments.front());
    }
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
