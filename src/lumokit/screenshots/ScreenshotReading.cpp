#include "screenshots/ScreenshotReading.h"

#include "base/ProgramModule.h"

#include <stdexcept>

namespace lumo {

namespace {

ScreenshotReading* openReadingModule() {
    // Its OpenMP runtime reads the thread limit that the program set at its start (limitOpenMPThreads).
    std::string error;
    using Create = ScreenshotReading* (*)();
    const auto create = reinterpret_cast<Create>(
        programModuleEntry(ScreenshotReading::moduleFile, "lumo_screenshot_reading", error));
    if (create == nullptr) throw std::runtime_error("The image reader could not be loaded: " + error);
    return create();
}

} // namespace

ScreenshotReading& ScreenshotReading::shared() {
    // A failed open throws before the static is set, so a later call tries again.
    static ScreenshotReading* const reading = openReadingModule();
    return *reading;
}

} // namespace lumo
