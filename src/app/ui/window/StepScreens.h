#pragma once

#include "app/model/Step.h"
#include "store/TrackedApp.h"

class QWidget;

namespace lumo {

class AppModel;

// The one place where each step's screen is made. Every screen is a fresh widget with a vertical
// layout whose margins the workspace animates as the screen rises into place.
struct StepScreens {
    StepScreens() = delete;
    static QWidget* make(Step step, AppModel& model, const TrackedApp& app);
};

} // namespace lumo
