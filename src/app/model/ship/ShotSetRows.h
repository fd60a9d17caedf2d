#pragma once

#include "app/model/Tone.h"

#include <set>
#include <string>

namespace lumo {

struct ScreenshotSetUpload;

// What the ship step's screenshots section says of each set of the screenshot plan.
struct ShotSetRows {
    ShotSetRows() = delete;

    // "iPhone 6.9″" for the groups people know by size; any other group in capitalised words.
    static std::string groupLabel(const std::string& group);
    // "3 images · iPad 13″"
    static std::string setText(const ScreenshotSetUpload& set);

    struct Status {
        std::string text;
        Tone tone = Tone::none;

        bool operator==(const Status&) const = default;
    };
    // A language left out reads "Skipped" whatever else holds.
    static Status status(const ScreenshotSetUpload& set, const std::set<std::string>& skipped);
    static std::string includeHelp(const std::string& locale);
};

} // namespace lumo
