#include "apptext/LocalizationRunner.h"

#include "apptext/CatalogRestore.h"
#include "apptext/FileBytes.h"
#include "apptext/LanguageCode.h"
#include "base/Clock.h"
#include "base/LumoError.h"
#include "base/NumberText.h"
#include "base/RandomUUID.h"
#include "base/Text.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

extern char** environ;

namespace lumo {

namespace {

std::mutex sharedRunnerMutex;
std::shared_ptr<const LocalizationRunner> sharedRunner;

// The run's log: a file made anew in a folder only this user can enter, both removed at the end.
class RunLog {
public:
    RunLog() {
        const char* temporary = std::getenv("TMPDIR");
        std::string pattern = std::string(temporary != nullptr && *temporary == '/' ? temporary : "/tmp") +
                              "/lumo-xcodebuild-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::system_error(errno, std::generic_category(), "Couldn't create a log folder for xcodebuild");
        folder_ = pattern;
        path_ = folder_ + "/lumo-xcodebuild-" + randomUUID() + ".log";
        descriptor_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (descriptor_ < 0) {
            const int error = errno;
            remove();
            throw std::system_error(error, std::generic_category(), "Couldn't create the log file " + path_);
        }
    }
    ~RunLog() { remove(); }
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;

    int descriptor() const { return descriptor_; }
    void close() {
        if (descriptor_ >= 0) ::close(descriptor_);
        descriptor_ = -1;
    }
    // The last four lines that are not empty, joined with line feeds.
    std::string tail() const {
        const auto text = readFileText(path_, std::size_t{256} << 20);
        if (!text) return {};
        std::vector<std::string> lines;
        for (auto& line : Text::split(*text, '\n'))
            if (!line.empty()) lines.push_back(std::move(line));
        if (lines.size() > 4) lines.erase(lines.begin(), lines.end() - 4);
        return Text::repairedUTF8(Text::joined(lines, "\n"));
    }

private:
    void remove() {
        close();
        if (!path_.empty()) ::unlink(path_.c_str());
        if (!folder_.empty()) ::rmdir(folder_.c_str());
    }

    std::string folder_;
    std::string path_;
    int descriptor_ = -1;
};

[[noreturn]] void failLaunch(const std::string& xcrun, int error) {
    throw LumoError::notFound("xcodebuild isn't available on this machine: " + xcrun + " can't be started (" +
                              std::strerror(error) +
                              "). Exporting and importing an Xcode project's strings needs a Mac with Xcode; "
                              "choose the project's String Catalog (.xcstrings) to work on it here.");
}

// The child in a process group of its own, its output in the log, its input empty.
pid_t launch(const std::string& xcrun, const std::vector<std::string>& arguments, int log) {
    std::vector<std::string> words{xcrun, "xcodebuild"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, log, 1);
    posix_spawn_file_actions_adddup2(&actions, log, 2);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t child = -1;
    const int error = ::posix_spawn(&child, xcrun.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) failLaunch(xcrun, error);
    return child;
}

int waitForExit(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return status;
}

// Waits up to the timeout for the child to end; true when it did. A stop request ends the wait
// early (false).
bool endsWithin(pid_t child, double seconds, std::stop_token stop = {}) {
    const int handle = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    if (handle < 0) return true; // no way to wait with a limit: wait for the end itself
    const int wake = ::eventfd(0, EFD_CLOEXEC);
    const std::stop_callback onStop(stop, [wake] {
        const uint64_t one = 1;
        if (wake >= 0 && ::write(wake, &one, sizeof one) < 0) return; // the poll then runs to its limit
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    bool ended = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd watch[2] = {{handle, POLLIN, 0}, {wake, POLLIN, 0}};
        const int ready = ::poll(watch, wake >= 0 ? 2 : 1,
                                 static_cast<int>(std::clamp<long long>(left.count(), 0, 1LL << 30)));
        if (ready < 0 && errno == EINTR) continue;
        ended = ready > 0 && (watch[0].revents & POLLIN) != 0;
        break;
    }
    ::close(handle);
    if (wake >= 0) ::close(wake);
    return ended;
}

// Ends the child's whole process group: politely first, then for certain.
void endGroup(pid_t child) {
    ::kill(-child, SIGTERM);
    if (!endsWithin(child, 5)) ::kill(-child, SIGKILL);
    ::kill(-child, SIGKILL); // whatever it left behind
}

} // namespace

LocalizationRunner::LocalizationRunner(Options options) : options_(std::move(options)) {}

std::shared_ptr<const LocalizationRunner> LocalizationRunner::shared() {
    std::lock_guard lock(sharedRunnerMutex);
    if (!sharedRunner) sharedRunner = std::make_shared<const LocalizationRunner>(Options{});
    return sharedRunner;
}

void LocalizationRunner::setShared(std::shared_ptr<const LocalizationRunner> runner) {
    std::lock_guard lock(sharedRunnerMutex);
    sharedRunner = std::move(runner);
}

std::vector<std::string> LocalizationRunner::exportArguments(const std::string& project,
                                                             const std::vector<std::string>& languages,
                                                             const std::string& destination) {
    std::vector<std::string> arguments{"-exportLocalizations",
                                       project.ends_with(".xcworkspace") ? "-workspace" : "-project", project,
                                       "-localizationPath", destination};
    for (const auto& language : languages) {
        arguments.push_back("-exportLanguage");
        arguments.push_back(language);
    }
    return arguments;
}

std::vector<std::string> LocalizationRunner::importArguments(const std::string& project, const std::string& package) {
    return {"-importLocalizations", project.ends_with(".xcworkspace") ? "-workspace" : "-project", project,
            "-localizationPath", package};
}

void LocalizationRunner::runOnce(const std::vector<std::string>& arguments, std::stop_token stop) const {
    const std::string first = arguments.empty() ? std::string() : arguments.front();
    if (stop.stop_requested()) throw LumoError::badData("xcodebuild " + first + " was stopped.");
    RunLog log;
    const pid_t child = launch(options_.xcrun, arguments, log.descriptor());
    const bool ended = endsWithin(child, options_.timeout, stop);
    if (!ended) endGroup(child);
    const int status = waitForExit(child);
    log.close();
    if (ended && status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
    if (!ended && stop.stop_requested()) throw LumoError::badData("xcodebuild " + first + " was stopped.");
    if (!ended)
        throw LumoError::badData("xcodebuild " + first + " didn't finish within " +
                                 NumberText::decimal(options_.timeout / 60) + " minutes and was stopped: " + log.tail());
    throw LumoError::badData("xcodebuild " + first + " failed: " + log.tail());
}

void LocalizationRunner::twoAttempts(const std::vector<std::string>& arguments, std::stop_token stop) const {
    try {
        runOnce(arguments, stop);
        return;
    } catch (const std::exception&) {
        if (stop.stop_requested()) throw;
        Sleeper& sleeper = options_.sleeper != nullptr ? *options_.sleeper : SystemSleeper::shared();
        sleeper.sleep(options_.retryDelay, stop);
        if (stop.stop_requested())
            throw std::runtime_error("Stopped before xcodebuild was tried a second time.");
    }
    runOnce(arguments, stop);
}

void LocalizationRunner::exportLocalizations(const std::string& project, const std::vector<std::string>& languages,
                                             const std::string& destination, std::stop_token stop) const {
    for (const auto& language : languages)
        requireLanguageCode(language);
    const auto arguments = exportArguments(project, languages, destination);
    const std::string projectFolder = std::filesystem::path(project).parent_path().string();
    const CatalogRestore restore(projectFolder);
    twoAttempts(arguments, stop);
}

void LocalizationRunner::importLocalizations(const std::string& project, const std::string& package,
                                             std::stop_token stop) const {
    twoAttempts(importArguments(project, package), stop);
}

} // namespace lumo
