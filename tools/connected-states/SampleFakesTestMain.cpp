// Entry of the sample fakes' checks: a test run, whose loopback fakes the sign-in trusts, in UTC, with
// Qt offscreen for the window's model and the sample store's drawn screenshots.
#include "base/TestRun.h"

#include <QApplication>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    unsetenv("LUMO_ASC_CONFIG");
    setenv(lumo::TestRun::variable, "1", 1);
    setenv("TZ", "UTC", 1);
    tzset();
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
