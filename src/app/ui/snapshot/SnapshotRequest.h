#pragma once

#include "app/model/SettingsTab.h"
#include "app/model/Step.h"

#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace lumo {

class AppModel;

// What a picture of the window shows, from the environment: "LUMO_SNAPSHOT" (the PNG file),
// "LUMO_SNAPSHOT_APP" (an app id), "LUMO_SNAPSHOT_STEP" (a step's raw name; needs an app) and
// "LUMO_SNAPSHOT_SETTINGS" (a Settings tab's raw name: the Settings window is pictured instead),
// "LUMO_SNAPSHOT_SHOW" (the object name of a part of the step to scroll to the top first),
// "LUMO_SNAPSHOT_PRESS" (the object name of a button, or another part to click, to press once, first)
// and "LUMO_SNAPSHOT_WHOLE" (the object name of a part pictured whole, alone, in place of the window);
// "LUMO_SNAPSHOT_OPEN" opens a state of the step first (SnapshotStates); "LUMO_SNAPSHOT_WIDTH" is the
// main window's width in pixels, to picture a narrow window; "LUMO_SNAPSHOT_SETTLE" is how many seconds
// the window's work may take to settle before the picture is given up (20 unless told).
struct SnapshotRequest {
    std::string path;
    std::optional<std::string> appID;
    std::optional<Step> step;
    std::optional<SettingsTab> settings;
    std::optional<std::string> show;
    std::optional<std::string> press;
    std::optional<std::string> whole;
    std::optional<std::string> open;
    std::optional<int> width;
    int settleSeconds = 20;

    using Environment = std::function<std::optional<std::string>(const std::string&)>;
    // None without "LUMO_SNAPSHOT"; an error sentence for a value that names nothing.
    static std::variant<std::monostate, SnapshotRequest, std::string>
    fromEnvironment(const Environment& environment);

    // Selects the app as soon as the model lists it (before the start routine picks a selection of
    // its own), shows the step and asks for the Settings tab.
    void apply(AppModel& model) const;
    // The picture can be taken: the app asked for is the selected one.
    bool ready(const AppModel& model) const;
};

} // namespace lumo
