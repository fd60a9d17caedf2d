#pragma once

#include "screenshots/ScreenshotFiles.h"

#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lumo {

// What reading images back found, per file, with each file's stamp: "check.json" in the captures
// folder and "review.json" in the screenshot folder. An entry counts only while its file keeps the
// same path and stamp.
//
// Writes are atomic (a temporary file renamed over the old one) and made under an exclusive lock
// on "<folder>/.<file name>.lock", so the window and an agent writing at once lose nothing as long
// as both merge through `update`.
struct CaptureCheck {
    struct Entry {
        std::string file;    // the full path as listed when checked
        double modified = 0; // whole seconds since 1970
        int64_t size = 0;
        std::vector<std::string> problems; // empty when the file passed
        std::optional<std::string> language;

        bool operator==(const Entry&) const = default;
        // {"file", "language", "modified", "problems", "size"}; "language" left out when absent.
        nlohmann::json toJSON() const;
        static Entry fromJSON(const nlohmann::json& json);
    };

    static constexpr const char* checkFile = "check.json";
    static constexpr const char* reviewFile = "review.json";

    std::vector<Entry> entries;

    bool operator==(const CaptureCheck&) const = default;

    // The first entry for the image (standardized paths equal, stamp exactly equal); null when the
    // image has no stamp or no entry matches.
    const Entry* match(const std::string& image, const std::optional<ScreenshotFiles::Stamp>& stamp) const;

    // None when the file is missing, unreadable or doesn't decode.
    static std::optional<CaptureCheck> load(const std::string& folder, const std::string& fileName);
    // Writes the record pretty-printed with sorted keys, atomically under the file's lock. The folder
    // is not created. Throws LumoError::badData for a file name that is not one plain name or a
    // record file or folder that is a symbolic link, and std::system_error when writing fails.
    static void save(const CaptureCheck& record, const std::string& folder, const std::string& fileName);
    // Under the file's lock: loads (none when absent or unreadable), lets `change` make the new
    // record and saves it. Returns what was saved.
    static CaptureCheck update(const std::string& folder, const std::string& fileName,
                               const std::function<CaptureCheck(std::optional<CaptureCheck>)>& change);
    // Through `update`: the fresh entries replace those of the same files; the others are kept.
    static void replaceEntries(const std::string& folder, const std::string& fileName,
                               const std::vector<Entry>& fresh);
};

// The workflow's check of finished images against "review.json".
struct FinishedImageIssues {
    std::vector<std::string> setIssues; // "<locale>/<device>: <n> of <expected> images"
    std::vector<std::string>
        imageIssues; // "<relative path>: <problems>" or "...: not reviewed since it last changed"
    bool operator==(const FinishedImageIssues&) const = default;
};

// For each locale and device in order: the set's count against the expected count ("<locale>/<device>"
// key, 0 when missing), then each image's review result when it still matches its entry.
FinishedImageIssues finishedImageIssues(const std::vector<std::string>& locales,
                                        const std::vector<std::string>& devices, const std::string& folder,
                                        const std::map<std::string, int64_t>& expected,
                                        const std::optional<CaptureCheck>& review);

} // namespace lumo
