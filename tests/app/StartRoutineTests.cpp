/*
 * Checks what the model's start does: the first selection, the sync switch, the timers and the
 * clearing of visibility when the session changes. The tests prepare the store or the selection,
 * call start() and settle, then read the model. Several call start() more than once, so it has to
 * be repeatable.
 */
#include "ModelFixture.h"
#include "app/model/VantorSync.h"
#include "store/LumoStore.h"

#include <algorithm>

namespace lumo::testing {
namespace {

class StartRoutine : public ModelFixture {
protected:
    void start() {
        model().start();
        settle();
    }
};

TEST_F(StartRoutine, TheFirstSelectionDependsOnHowManyAppsThereAre) {
    start();
    EXPECT_FALSE(model().selectedAppID());

    addApp("a", "Alpha");
    start();
    EXPECT_EQ(model().selectedAppID(), "a");

    // A selection already made would be kept, so it is cleared to let the start choose again, now
    // between two apps.
    model().setSelectedAppID(std::nullopt);
    addApp("b", "Beta");
    start();
    EXPECT_EQ(model().selectedAppID(), AppModel::allApps);
}

TEST_F(StartRoutine, ASelectionMadeBeforeIsKept) {
    addApp("a", "Alpha");
    addApp("b", "Beta");
    model().setSelectedAppID("b");
    start();
    EXPECT_EQ(model().selectedAppID(), "b");
}

TEST_F(StartRoutine, ReadsTheSyncSwitchAndKeepsSyncOffWithoutASession) {
    // Written before the start, which reads it. The switch stays on although there is no session.
    server->setSetting("vantorSyncEnabled", "1");
    start();
    EXPECT_TRUE(model().vantor().loaded());
    EXPECT_TRUE(model().vantor().enabled());
    EXPECT_FALSE(model().vantor().session());
}

TEST_F(StartRoutine, SchedulesRunOnTheModelsClock) {
    start();
    EXPECT_TRUE(model().releaseWatchStarted());
    const uint64_t timer = model().dailyTimer();
    EXPECT_NE(timer, 0u);
    const auto& waits = schedule.waits();
    EXPECT_NE(std::find(waits.begin(), waits.end(), 1800.0), waits.end());
    EXPECT_NE(std::find(waits.begin(), waits.end(), 21'600.0), waits.end());

    // A second start keeps the one release watch and replaces the six-hour timer.
    const size_t sleeping = schedule.sleeping();
    start();
    advance(0);
    // The number grows by one because a new timer was set, while the equal count of sleepers shows
    // the old one did not stay behind.
    EXPECT_EQ(model().dailyTimer(), timer + 1);
    EXPECT_EQ(schedule.sleeping(), sleeping);
}

TEST_F(StartRoutine, ASessionChangeClearsVisibility) {
    start();
    model().setVantorVisibility({{"a", {VisibilityImpact{}, 1.0}}});
    ASSERT_TRUE(model().vantor().onSessionChange);
    // Called directly, in place of a real sign-in or sign-out.
    model().vantor().onSessionChange();
    settle();
    EXPECT_TRUE(model().vantorVisibility().empty());
    EXPECT_FALSE(model().visibility());
}

} // namespace
} // namespace lumo::testing
