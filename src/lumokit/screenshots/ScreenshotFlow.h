#pragma once

#include <string>

namespace lumo {

// The screenshot workflow's shared places.
struct ScreenshotFlow {
    ScreenshotFlow() = delete;

    // "<screenshot folder>/captures": raw captures before filing, and their "check.json".
    static std::string capturesFolder(const std::string& screenshotFolder) {
        return screenshotFolder + "/captures";
    }
};

} // namespace lumo
