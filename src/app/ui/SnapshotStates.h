#pragma once

#include <string>
#include <string_view>

class QWidget;

namespace lumo {

class AppModel;

// The states of a step that a picture can open beyond what the step shows by itself: "detail" (the
// languages step's first keyword), "topApps" (that keyword's top apps), "picker" (the country
// picker) and "editor" (the main-language draft's editor).
struct SnapshotStates {
    SnapshotStates() = delete;

    static bool known(std::string_view state);
    // Opens `state` in the window's shown step; false when the step shown has no such state.
    static bool open(QWidget& window, AppModel& model, std::string_view state);
};

} // namespace lumo
