#include "screenshots/ScreenshotDrawing.h"

#include "base/ProgramModule.h"

#include <stdexcept>

namespace lumo {

namespace {

ScreenshotDrawing* openDrawingModule() {
    std::string error;
    using Create = ScreenshotDrawing* (*)();
    const auto create = reinterpret_cast<Create>(
        programModuleEntry(ScreenshotDrawing::moduleFile, "lumo_screenshot_drawing", error));
    if (create == nullptr) throw std::runtime_error("The screenshot drawing could not be loaded: " + error);
    return create();
}

} // namespace

ScreenshotDrawing& ScreenshotDrawing::shared() {
    // A failed open throws before the static is set, so a later call tries again.
    static ScreenshotDrawing* const drawing = openDrawingModule();
    return *drawing;
}

} // namespace lumo
