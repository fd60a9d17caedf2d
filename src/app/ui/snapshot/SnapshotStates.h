#pragma once

#include <string_view>

class QWidget;

namespace lumo {

// The states of the languages step that a picture can open beyond what the step shows by itself:
// "detail" (the first keyword's), "topApps" (that keyword's top apps) and "picker" (the countries).
struct SnapshotStates {
    SnapshotStates() = delete;

    static bool known(std::string_view state);
    // Opens `state` in the window's shown step; false when the step shown has no such state.
    static bool open(QWidget& window, std::string_view state);
};

} // namespace lumo
