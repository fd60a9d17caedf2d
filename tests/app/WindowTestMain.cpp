// Test entry of the window: an offscreen Qt application (unless a display is chosen), the time
// zone and ICU default locale pinned, OpenMP's threads limited and the run marked as a test run, as
// in the core's tests.
#include "app/ui/components/Theme.h"
#include "base/OpenMPThreadLimit.h"
#include "base/TestRun.h"
#include "fakes/TestLocale.h"

#include <QApplication>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <unicode/locid.h>

int main(int argc, char** argv) {
    lumo::limitOpenMPThreads();
    setenv("TZ", "UTC", 1);
    setenv(lumo::TestRun::variable, "1", 1);
    tzset();
    if (!lumo::testing::takeEnvironmentLocale()) return 1;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Full motion whatever the machine's desktop says; tests that want less ask for it.
    setenv("LUMO_REDUCE_MOTION", "0", 0);
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en_US_POSIX"), status);
    lumo::Appearance::shared().setOverride(false);
    QApplication application(argc, argv);
    lumo::Appearance::shared().install();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
