#pragma once

#include "apptext/AppTextHints.h"
#include "screenshots/ScreenshotCopy.h"
#include "screenshots/StyleApproval.h"

#include <cstdint>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace lumo {

class LumoStore;
struct TrackedApp;

// How far an app's localized screenshots have come: nine steps in a fixed order, from translating
// the app's own text to the owner's upload, each with its state, what is left and what it waits
// for. Nothing of it is stored: every request gathers the inputs and reads the folders again.
struct ScreenshotFlow {
    struct Step {
        std::string id;
        std::string title;
        std::string state; // "done", "next", "waiting" or "owner"
        std::string how;
        std::vector<std::string> details; // what is left; empty when done
        std::vector<std::string> needs;   // ids of earlier steps it waits for

        bool operator==(const Step&) const = default;
        nlohmann::json toJSON() const;
        // Every key required; LumoError::badData otherwise.
        static Step fromJSON(const nlohmann::json& json);
    };

    // How many of the app's interface texts one locale has translated.
    struct TextCoverage {
        int64_t done = 0;
        int64_t total = 0;
        bool operator==(const TextCoverage&) const = default;
    };

    // Everything the build reads besides the folders.
    struct Inputs {
        std::string app;
        std::vector<std::string> locales; // the source locale among them
        std::vector<std::string> devices; // also the device folder names
        std::string folder;               // the screenshot folder of finished images
        std::optional<std::string> project; // the app's "stringCatalog"
        // None when the app's text can't be read; a locale without an entry is not in the app.
        std::optional<std::map<std::string, TextCoverage>> appText;
        std::string sourceLocale;
        std::vector<AppTextHints::Example> openHints; // not accepted
        std::optional<double> textChanged;            // seconds since 1970
        std::optional<std::vector<ScreenshotCopy::Status>> copy; // none leaves the words step out
        std::optional<StyleApproval> style;
    };

    std::string app;
    std::string captures;
    std::string finished;
    std::vector<Step> steps;

    bool operator==(const ScreenshotFlow&) const = default;
    nlohmann::json toJSON() const;
    static ScreenshotFlow fromJSON(const nlohmann::json& json);

    // "<screenshot folder>/captures": raw captures before filing, and their "check.json".
    static std::string capturesFolder(const std::string& screenshotFolder) {
        return screenshotFolder + "/captures";
    }

    // Lists folders and reads file attributes and the two small records; never opens an image and
    // never throws.
    static ScreenshotFlow build(const Inputs& inputs);
    // The id of the first step that is "next" or "owner".
    std::optional<std::string> current() const;

    // Gathers the app's inputs and builds the flow. The texts of `accept` first join the app's
    // accepted hints ("acceptedTextHints"), one hint each: a text holding a line break is refused
    // with LumoError::badData before anything is written. Strings that can't be opened show as
    // unreadable app text; the store's errors are thrown. A stop request ends a project's export at
    // once.
    static ScreenshotFlow load(const TrackedApp& app, LumoStore& store,
                               const std::vector<std::string>& locales,
                               const std::vector<std::string>& devices, const std::string& folder,
                               const std::vector<std::string>& accept, double now, std::stop_token stop = {});
    // When the app's text last changed: a string catalog's modification time, or the newest
    // ".strings" or ".xcstrings" file under the folder of a project (a workspace's project).
    static std::optional<double> textChanged(const std::string& project);
};

} // namespace lumo
