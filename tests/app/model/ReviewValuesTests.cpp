// The review step's and the impact summary's data as model fields worked out on workers: kept
// across a change until the newer result arrives, dropped at once for another app, and a result
// overtaken by a newer change never shown.
#include "ModelFixture.h"
#include "app/model/ImpactModel.h"
#include "app/model/impact/ImpactSummary.h"
#include "app/model/review/ReviewData.h"

#include <QCoreApplication>

namespace lumo::testing {
namespace {

class ReviewValuesTest : public ModelFixture {
protected:
    // Everything is stored before the model is made and started. Only "a" gets a release, ten days
    // old by the fixture's clock, so "b" has nothing to review and its values stay null.
    void selectReleasedApp() {
        TrackedApp app = addApp("a", "Alpha: Budget", {"us"});
        app.storeID = 42;
        server->saveApp(app);
        addApp("b", "Beta");
        addKeyword("a", "us", "budget", {30, 5});
        server->saveRelease("a", "2.4", schedule.now() - 10 * 86400, "owner", std::nullopt);
        makeModel();
        model().start();
        settle();
        model().setSelectedAppID("a");
        settle();
    }
    // Only the version and the impressions afterwards vary, so a test can tell by that one number
    // which analysis a result was worked out from.
    static VisibilityImpact analysisOf(const std::string& version, double seenAfter) {
        VisibilityImpact analysis;
        analysis.version = version;
        analysis.days = 7;
        analysis.beforeDays = {"2025-03-01", "2025-03-07"};
        analysis.afterDays = {"2025-03-12", "2025-03-18"};
        analysis.before.impressions = 100;
        analysis.after.impressions = seenAfter;
        return analysis;
    }
};

TEST_F(ReviewValuesTest, KeptUntilTheNewerResultAndDroppedAtOnceForAnotherApp) {
    selectReleasedApp();
    const auto first = model().impact().reviewData();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->release.version, "2.4");
    // The short name is the part of "Alpha: Budget" before the colon.
    EXPECT_EQ(first->shortName, "Alpha");
    ASSERT_NE(model().impact().impactSummary(), nullptr);
    EXPECT_EQ(model().impact().impactSummary()->version, "2.4");

    stage().setVisibility(analysisOf("2.4", 150));
    // Still the same object: the change has only asked for new values, and the old ones stay until
    // those arrive.
    EXPECT_EQ(model().impact().reviewData(), first);
    settle();
    ASSERT_NE(model().impact().reviewData(), first);
    ASSERT_TRUE(model().impact().reviewData()->visibility.has_value());
    EXPECT_EQ(model().impact().impactSummary()->tiles.size(), 3u);

    model().setSelectedAppID("b");
    EXPECT_EQ(model().impact().reviewData(), nullptr);
    EXPECT_EQ(model().impact().impactSummary(), nullptr);
    // Gives work still under way for "a" time to end; it must not bring the values back under "b".
    settle();
    EXPECT_EQ(model().impact().reviewData(), nullptr);
}

TEST_F(ReviewValuesTest, AResultOvertakenByANewerChangeIsNeverShown) {
    selectReleasedApp();
    int arrivals = 0;
    std::vector<double> shownSeen;
    QObject::connect(&model(), &AppModel::changed, [&](AppModel::Field field) {
        if (field != AppModel::Field::reviewValues) return;
        ++arrivals;
        const auto data = model().impact().reviewData();
        // An arrival without an analysis is recorded as -1, so it would spoil the comparison below
        // instead of passing unseen.
        shownSeen.push_back(data && data->visibility ? data->visibility->after.impressions : -1);
    });
    holdWorkers();
    stage().setVisibility(analysisOf("2.4", 150));
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(); // the first work is on its way
    stage().setVisibility(analysisOf("2.4", 90));
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    release();
    settle();
    // One entry, 90: the work for 150 ended without being announced.
    EXPECT_EQ(shownSeen, std::vector<double>{90});
    EXPECT_EQ(arrivals, 1);
}

} // namespace
} // namespace lumo::testing
