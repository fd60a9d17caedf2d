/*
 * Runs xcodebuild through xcrun as a child process and turns the way it ended into a plain return
 * or an exception. Export and import build an argument vector and hand it to twoAttempts, which
 * calls runOnce once or twice with a pause between. Each run writes to its own RunLog, whose last
 * lines go into the error text and whose folder goes when the run is over. StopEndsRun decides
 * whether a stop request reaches the running tool or is looked at only between runs. The shared
 * runner is one pointer for the process, guarded by a mutex.
 */
#include "apptext/LocalizationRunner.h"

#include "apptext/CatalogRestore.h"
#include "apptext/FileBytes.h"
#include "apptext/LanguageCode.h"
#include "base/ChildProcess.h"
#include "base/Clock.h"
#include "base/LumoError.h"
#include "base/NumberText.h"
#include "base/RandomUUID.h"
#include "base/Text.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <unistd.h>

namespace lumo {

namespace {

std::mutex sharedRunnerMutex;
std::shared_ptr<const LocalizationRunner> sharedRunner;

// The run's log: a file made anew in a folder only this user can enter, both removed at the end.
class RunLog {
public:
    RunLog() {
        const char* temporary = std::getenv("TMPDIR");
        // TMPDIR is used only when it is an absolute path; unset, empty or relative, it gives way
        // to /tmp.
        std::string pattern = std::string(temporary != nullptr && *temporary == '/' ? temporary : "/tmp") +
                              "/lumo-xcodebuild-XXXXXX";
        // mkdtemp writes the chosen name over the six X's in place. folder_ is set only after it
        // succeeds, so remove() can't touch a folder that wasn't made here.
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::system_error(errno, std::generic_category(),
                                    "Couldn't create a log folder for xcodebuild");
        folder_ = pattern;
        path_ = folder_ + "/lumo-xcodebuild-" + randomUUID() + ".log";
        // O_EXCL makes the open fail if the name already exists, so the log never goes into a file
        // made by something else.
        descriptor_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (descriptor_ < 0) {
            // The error is saved first because the calls in remove() can change errno. The cleanup
            // has to be done here, since a constructor that throws gets no destructor call.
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
        // With the descriptor reset, a second close, such as the one from the destructor, does
        // nothing and can't hit a number that has been reused.
        descriptor_ = -1;
    }
    // The last four lines that are not empty, joined with line feeds.
    std::string tail() const {
        // A log that can't be read or is over 256 MiB gives an empty tail, and the error message
        // then ends at its colon.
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
        // The file goes before the folder, because rmdir removes only an empty one.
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
ChildProcess launch(const std::string& xcrun, const std::vector<std::string>& arguments, int log) {
    ChildProcess::Options options;
    options.arguments = {xcrun, "xcodebuild"};
    options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
    options.environment = ChildProcess::inheritedEnvironment();
    // Both streams go to one descriptor, so the tail shows error lines and normal output in the
    // order they were written.
    options.output = log;
    options.error = log;
    try {
        return ChildProcess(options);
    } catch (const std::system_error& error) {
        failLaunch(xcrun, error.code().value());
    }
}

std::string firstArgument(const std::vector<std::string>& arguments) {
    return arguments.empty() ? std::string() : arguments.front();
}

LumoError stopped(const std::string& first) {
    return LumoError::badData("xcodebuild " + first + " was stopped.");
}

} // namespace

LocalizationRunner::LocalizationRunner(Options options) : options_(std::move(options)) {}

// The default runner is made on first use. Callers get their own shared_ptr, so a runner in use
// stays alive when setShared replaces it.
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
    // Each language gets its own flag: de and fr add "-exportLanguage de -exportLanguage fr", and
    // an empty list adds nothing.
    for (const auto& language : languages) {
        arguments.push_back("-exportLanguage");
        arguments.push_back(language);
    }
    return arguments;
}

std::vector<std::string> LocalizationRunner::importArguments(const std::string& project,
                                                             const std::string& package) {
    return {"-importLocalizations", project.ends_with(".xcworkspace") ? "-workspace" : "-project", project,
            "-localizationPath", package};
}

void LocalizationRunner::runOnce(const std::vector<std::string>& arguments, std::stop_token stop) const {
    const std::string first = firstArgument(arguments);
    if (stop.stop_requested()) throw stopped(first);
    // Declared before the child, the log is destroyed after it, on a throw as well.
    RunLog log;
    ChildProcess child = launch(options_.xcrun, arguments, log.descriptor());
    const auto ending = child.wait(options_.timeout, stop);
    // No ending means the wait was cut short by the timeout or a stop request, so the child is
    // ended here before its log is read.
    if (!ending) child.end();
    log.close();
    // A run that succeeded counts as done even if a stop was requested meanwhile.
    if (ending && ending->succeeded()) return;
    // Stop is tested before the timeout message, so a run cut short by a request isn't reported as
    // too slow. The default timeout of 900 seconds reads as 15 minutes.
    if (!ending && stop.stop_requested()) throw stopped(first);
    if (!ending)
        throw LumoError::badData("xcodebuild " + first + " didn't finish within " +
                                 NumberText::decimal(options_.timeout / 60) +
                                 " minutes and was stopped: " + log.tail());
    throw LumoError::badData("xcodebuild " + first + " failed: " + log.tail());
}

void LocalizationRunner::twoAttempts(const std::vector<std::string>& arguments, std::stop_token stop,
                                     StopEndsRun ends) const {
    if (stop.stop_requested()) throw stopped(firstArgument(arguments));
    // An empty token never reports a stop, so a run given one ends only by itself or at its
    // timeout.
    const std::stop_token running = ends == StopEndsRun::yes ? stop : std::stop_token{};
    try {
        runOnce(arguments, running);
        return;
    } catch (const std::exception&) {
        // After a stop request the first run's own error goes to the caller, with no second try.
        if (stop.stop_requested()) throw;
        Sleeper& sleeper = options_.sleeper != nullptr ? *options_.sleeper : SystemSleeper::shared();
        // The pause gets the caller's token, not `running`, and the check after it keeps a stopped
        // import from starting again. With the default options, two runs that both time out take
        // about 1802 seconds in all.
        sleeper.sleep(options_.retryDelay, stop);
        if (stop.stop_requested())
            throw std::runtime_error("Stopped before xcodebuild was tried a second time.");
    }
    // This run is outside the try block, so its error reaches the caller and there is no third
    // attempt.
    runOnce(arguments, running);
}

void LocalizationRunner::exportLocalizations(const std::string& project,
                                             const std::vector<std::string>& languages,
                                             const std::string& destination, std::stop_token stop) const {
    for (const auto& language : languages)
        requireLanguageCode(language);
    const auto arguments = exportArguments(project, languages, destination);
    const std::string projectFolder = std::filesystem::path(project).parent_path().string();
    // Made before the first run and destroyed after the last, on return or throw, so one restore
    // spans both attempts.
    const CatalogRestore restore(projectFolder);
    twoAttempts(arguments, stop, StopEndsRun::yes);
}

void LocalizationRunner::importLocalizations(const std::string& project, const std::string& package,
                                             std::stop_token stop) const {
    twoAttempts(importArguments(project, package), stop, StopEndsRun::no);
}

} // namespace lumo
