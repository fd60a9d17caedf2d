#pragma once

#include "publish/ScreenshotUploadPlan.h"
#include "publish/UploadPlan.h"

#include <optional>

namespace lumo {

// The selected app's two upload plans as the footer and the ship step show them, worked out
// together on the worker pool and kept until one of their inputs changes.
struct UploadPlans {
    // The texts, purchase texts and saved prices to send; none when there is nothing to plan against.
    std::optional<UploadPlan> text;
    // The screenshot plan without the locales the owner left out; none without a plan.
    std::optional<ScreenshotUploadPlan> shots;

    // The screenshots go along: switched on, nothing blocks them and there is an image to send.
    bool sendsScreenshots(bool shipScreenshots) const {
        return shipScreenshots && shots && shots->blockers.empty() && shots->imageCount() > 0;
    }
};

} // namespace lumo
