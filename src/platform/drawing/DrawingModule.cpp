// The one entry point of the drawing module, which ScreenshotDrawing::shared() opens on first use.
#include "CairoScreenshotDrawing.h"

extern "C" __attribute__((visibility("default"))) lumo::ScreenshotDrawing* lumo_screenshot_drawing() {
    return new lumo::CairoScreenshotDrawing();
}
