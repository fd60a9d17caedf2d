#pragma once

#include <optional>
#include <string>

namespace lumo {

// One raw capture of the app in its source language, handed over with the words it should carry.
struct SourceScreenshot {
    std::string path; // a leading "~" is the home folder
    std::string headline;
    std::optional<std::string> subheadline;

    bool operator==(const SourceScreenshot&) const = default;
};

} // namespace lumo
