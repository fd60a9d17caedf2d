#pragma once

#include <memory>
#include <stop_token>
#include <string>
#include <vector>

namespace lumo {

class Sleeper;

// Runs Xcode's localization export and import ("xcrun xcodebuild"), which exist only on a Mac.
// The tool is started by argument vector, never through a shell; its output goes to a log file
// made anew in a private temporary folder, whose last lines become the error when it fails. Every
// export or import gets two attempts, and an export puts the project's String Catalogs back as
// they were, bytes and dates, whatever happens.
class LocalizationRunner {
public:
    struct Options {
        std::string xcrun = "/usr/bin/xcrun";
        // A run that takes longer is ended with its whole process group, so that a hung tool
        // can't hold the project's lock for ever.
        double timeout = 900;
        double retryDelay = 2;
        Sleeper* sleeper = nullptr; // the system's when none
    };

    explicit LocalizationRunner(Options options);

    // The runner the program uses; tests put one in place that starts a fake tool.
    static std::shared_ptr<const LocalizationRunner> shared();
    static void setShared(std::shared_ptr<const LocalizationRunner> runner);

    static std::vector<std::string> exportArguments(const std::string& project,
                                                    const std::vector<std::string>& languages,
                                                    const std::string& destination);
    static std::vector<std::string> importArguments(const std::string& project, const std::string& package);

    // One run of "xcodebuild" with the arguments. Throws LumoError::notFound "xcodebuild isn't
    // available on this machine: ..." when the tool can't be started, LumoError::badData
    // "xcodebuild <first argument> failed: <last four lines>" when it exits with another status. A
    // stop request ends the tool's whole process group at once (LumoError::badData "... was stopped.").
    void runOnce(const std::vector<std::string>& arguments, std::stop_token stop = {}) const;
    // Language codes are checked before they become arguments (LumoError::badData).
    void exportLocalizations(const std::string& project, const std::vector<std::string>& languages,
                             const std::string& destination, std::stop_token stop = {}) const;
    // An import cut midway leaves the project partly imported, so a stop request lets a running
    // import finish or reach its timeout; it only keeps one from starting or being tried again.
    void importLocalizations(const std::string& project, const std::string& package,
                             std::stop_token stop = {}) const;

private:
    enum class StopEndsRun { yes, no };
    void twoAttempts(const std::vector<std::string>& arguments, std::stop_token stop, StopEndsRun ends) const;

    Options options_;
};

} // namespace lumo
