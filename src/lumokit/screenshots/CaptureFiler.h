#pragma once

#include "screenshots/ScreenshotReview.h"

#include <cstdint>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lumo {

// Sorts raw captures into "<captures>/<locale>/<device>/01.png ...", telling each capture's locale
// and device from the folder names in its path or else from the image (its size or shape, the
// language its text reads in), then reads every capture back and records the results in the
// captures folder's "check.json".
struct CaptureFiler {
    CaptureFiler() = delete;

    struct Result {
        std::map<std::string, int64_t> filed; // "<locale>/<device>" → captures put there by this call
        std::vector<std::string> problems;
        std::vector<std::string> notes;
        int64_t checked = 0;

        bool operator==(const Result&) const = default;
        nlohmann::json toJSON() const;
        static Result fromJSON(const nlohmann::json& json);
    };

    struct CheckResult {
        int64_t checked = 0;
        std::vector<std::string> problems;
        std::vector<std::string> notes;
        bool operator==(const CheckResult&) const = default;
    };

    // The walk of a source folder from outside stops at these, and never follows a symbolic link.
    static constexpr int deepestLevel = 12;
    static constexpr size_t mostEntries = 20000;

    // Files the captures found below `source` (a leading "~" expanded). When any capture can't be
    // placed, nothing is filed and the problems say which. Filing the captures folder into itself
    // copies nothing. Ends with `check`. Throws the file system's errors, and LumoError::badData for
    // a file where the captures folder belongs (before anything is read), a source too large to walk
    // or a group folder that is a symbolic link.
    static Result file(const std::string& source, const std::string& captures, const std::vector<std::string>& locales,
                       const std::vector<std::string>& devices, const std::set<std::string>& knownEllipses,
                       size_t workers = 0, const ScreenshotReview::Readers& readers = {});
    // Reads back every capture of each locale and device (on `workers` threads, 0: one per core)
    // and merges the results into "check.json".
    static CheckResult check(const std::string& captures, const std::vector<std::string>& locales,
                             const std::vector<std::string>& devices, const std::set<std::string>& knownEllipses,
                             size_t workers = 0, const ScreenshotReview::Readers& readers = {});
    // A file where the captures folder (or a folder above it) belongs would only fail a filing halfway,
    // in the file system's words: LumoError::badData names it. `file` and `check` ask first.
    static void requireCapturesFolder(const std::string& captures);
    // The first listed canvas with the exact size, else the one canvas of the same shape (within 3 %).
    static std::optional<std::string> deviceForImage(int64_t width, int64_t height,
                                                     const std::vector<std::string>& devices);
};

} // namespace lumo
