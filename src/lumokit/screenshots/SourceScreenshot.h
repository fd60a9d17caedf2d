#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

class LumoStore;

// One raw capture of the app in its source language, handed over with the words it should carry.
struct SourceScreenshot {
    std::string path; // a leading "~" is expanded; a relative path is taken from the working folder
    std::string headline;
    std::optional<std::string> subheadline;

    static constexpr std::size_t maximumCaptures = 10;
    // No App Store capture comes near this; a larger file is refused before it is copied.
    static constexpr int64_t maximumBytes = int64_t{64} << 20;

    bool operator==(const SourceScreenshot&) const = default;

    // Files one to ten captures, in App Store order, as the source locale's raw captures of one
    // canvas ("<screenshot folder>/captures/<locale>/<canvas>/01.png" ...), makes their words the
    // source words of that canvas and adds the canvas to the app's devices: all of it or nothing.
    // The images are copied and compared with any set already in place before the store's write
    // lock is taken; the staged folder is moved into place without replacing anything, and never
    // through a symbolic link. Returns the capture folder. Refusals are LumoError::badData.
    static std::string importCaptures(LumoStore& store, const std::string& appID, const std::string& canvasID,
                                      const std::vector<SourceScreenshot>& captures, const std::string& author,
                                      double now);
};

} // namespace lumo
