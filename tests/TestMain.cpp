// Test entry: pins the time zone and the ICU default locale so results never depend on the machine,
// and limits OpenMP's threads as the program does.
#include "base/OpenMPThreadLimit.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <unicode/locid.h>

int main(int argc, char** argv) {
    lumo::limitOpenMPThreads();
    setenv("TZ", "UTC", 1);
    tzset();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en_US_POSIX"), status);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
