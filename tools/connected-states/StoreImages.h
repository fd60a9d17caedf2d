#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace lumo::sample {

// Drawn stand-ins for apps' App Store icons and phone screenshots, as PNG bytes: an icon with the
// app's initial, and a timer app's screens named after it, each in the app's own colour, words and
// design (by its place in a list). Drawing needs a QGuiApplication.
struct StoreImages {
    StoreImages() = delete;

    static constexpr int screens = 4;

    static std::string icon(const std::string& name, std::size_t index);
    // The two players' time left on a screen of the app at `index`, a game of its own in the screen's
    // time control (3, 5, 10 or 15 minutes).
    static std::array<std::string, 2> clockTimes(std::size_t index, int screen);
    static std::string screenshot(const std::string& name, std::size_t index, int screen);
};

} // namespace lumo::sample
