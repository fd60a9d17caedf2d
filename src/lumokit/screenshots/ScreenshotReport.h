#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace lumo {

// The folder check's verdict on an app's screenshot folder.
struct ScreenshotReport {
    // One locale and canvas whose folder holds at least one visible entry.
    struct Set {
        std::string locale;
        std::string device;
        int64_t count = 0; // image files by extension, readable or not
        std::vector<std::string> problems;

        bool ok() const { return problems.empty(); }
        bool operator==(const Set&) const = default;
    };

    std::string folder;
    std::vector<Set> sets;
    std::vector<std::string> missing;        // "<locale>/<canvas id>"
    std::vector<std::string> problems;       // of the folder as a whole
    std::vector<std::string> renderProblems; // filled by the render tool, never by the check

    bool operator==(const ScreenshotReport&) const = default;

    // Nothing missing, no folder problem, at least one set and every set ok (renderProblems aside).
    bool ready() const;

    // {"folder", "sets", "missing", "problems", "renderProblems", "ready"}; "ready" in JSON also
    // needs renderProblems empty. Sets carry "ok". Decoding ignores "ready" and "ok".
    nlohmann::json toJSON() const;
    static ScreenshotReport fromJSON(const nlohmann::json& json);
};

} // namespace lumo
