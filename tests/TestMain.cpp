// Test entry: pins the time zone and the ICU default locale so results never depend on the machine,
// takes the C library's locale from the environment as the window's process does (so a run under a
// comma-decimal locale finds numbers that follow it), limits OpenMP's threads as the program does,
// and marks the process (and the programs it starts) as a test run, which the loopback fakes need.
#include "base/OpenMPThreadLimit.h"
#include "base/TestRun.h"
#include "fakes/TestLocale.h"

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
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en_US_POSIX"), status);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
