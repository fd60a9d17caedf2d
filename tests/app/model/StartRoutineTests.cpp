#include "ModelFixture.h"
#include "app/model/ImpactModel.h"
#include "app/model/sync/VantorSync.h"
#include "base/NumberText.h"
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
    server->setSetting("vantorSyncEnabled", "1");
    start();
    EXPECT_TRUE(model().vantor().loaded());
    EXPECT_TRUE(model().vantor().enabled());
    EXPECT_FALSE(model().vantor().session());
}

TEST_F(StartRoutine, SchedulesRunOnTheModelsClock) {
    TrackedApp alpha = addApp("a", "Alpha");
    alpha.storeID = 123;
    server->saveApp(alpha);
    addKeyword("a", "us", "chess", {});
    const auto releaseCheckedAt = [this] {
        return NumberText::parseDecimal(server->appSetting("a", "releaseCheckedAt").value_or("0"))
            .value_or(0);
    };
    start();
    EXPECT_TRUE(model().releaseWatchStarted());
    const uint64_t timer = model().dailyTimer();
    EXPECT_NE(timer, 0u);
    const auto& waits = schedule.waits();
    EXPECT_NE(std::find(waits.begin(), waits.end(), 1800.0), waits.end());
    EXPECT_NE(std::find(waits.begin(), waits.end(), 21'600.0), waits.end());
    const double started = schedule.now();
    EXPECT_EQ(releaseCheckedAt(), started);

    // A second start keeps the one release watch and replaces the six-hour timer.
    const size_t sleeping = schedule.sleeping();
    start();
    advance(0);
    EXPECT_EQ(model().dailyTimer(), timer + 1);
    EXPECT_EQ(schedule.sleeping(), sleeping);

    // The six-hour timer checks the due keyword again (it failed: the store is out of reach), and
    // only when the model's clock says six hours passed.
    model().setMessage(std::nullopt);
    advance(21'600 - 1);
    EXPECT_FALSE(model().message());
    advance(1);
    EXPECT_EQ(model().message(), "Checked 0 keywords. 1 failed and will retry next time.");

    // The release watch wakes every half hour and looks at the live version again once a whole day
    // has passed: not at the day's end exactly, at the next wake after it.
    advance(86'400 - 21'600);
    EXPECT_EQ(releaseCheckedAt(), started);
    advance(1800);
    EXPECT_EQ(releaseCheckedAt(), started + 86'400 + 1800);
}

TEST_F(StartRoutine, ClosingTheModelEndsEveryLoopThatWaits) {
    addApp("a", "Alpha");
    start();
    // The agent watch, the release watch and the six-hour timer.
    ASSERT_EQ(schedule.sleeping(), 3u);
    closeModel();
    EXPECT_EQ(schedule.sleeping(), 0u);
}

TEST_F(StartRoutine, ASessionChangeClearsVisibility) {
    start();
    stage().setVantorVisibility({{"a", {VisibilityImpact{}, 1.0}}});
    ASSERT_TRUE(model().vantor().onSessionChange);
    model().vantor().onSessionChange();
    settle();
    EXPECT_TRUE(model().impact().vantorVisibility().empty());
    EXPECT_FALSE(model().impact().visibility());
}

} // namespace
} // namespace lumo::testing
