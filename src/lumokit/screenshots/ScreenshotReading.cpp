#include "screenshots/ScreenshotReading.h"

#include "base/ProgramModule.h"

#include <cstdlib>
#include <stdexcept>

namespace lumo {

namespace {

ScreenshotReading* openReadingModule() {
    // Tesseract's engines would each start a team of OpenMP threads; the review pool runs one
    // engine per thread, so they are held to one. Read once, when the module's libraries load.
    ::setenv("OMP_THREAD_LIMIT", "1", 0);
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
