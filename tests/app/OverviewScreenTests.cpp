/*
 * Checks the overview screen against a real model: when its check button is enabled, what an app
 * without keywords shows, and how first ranks are listed. Each test fills the store through the
 * second connection, then lets `showOverview` build the model and the screen, so the data must be
 * saved before that call.
 */
#include "ModelFixture.h"
#include "app/model/AppModel.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/overview/MoverRow.h"
#include "app/ui/overview/OverviewScreen.h"

#include <QPushButton>

namespace lumo::testing {
namespace {

class OverviewScreenTest : public ModelFixture {
protected:
    // The second settle lets the selected app's results arrive before the screen is built. The
    // caller owns the screen; as a local of the test it is destroyed before the fixture's model.
    std::unique_ptr<OverviewScreen> showOverview(const TrackedApp& app) {
        makeModel();
        model().start();
        settle();
        model().setSelectedAppID(app.id);
        settle();
        return std::make_unique<OverviewScreen>(model(), app);
    }

    // Collects hidden labels too, so a missing text means that no themed label holds it, not that
    // one is hidden.
    static QStringList texts(const QWidget& widget) {
        QStringList out;
        for (const ThemedLabel* label : widget.findChildren<ThemedLabel*>())
            out << label->text();
        return out;
    }
};

TEST_F(OverviewScreenTest, CheckNowNeedsAStoreIDKeywordsAndNoRunningCheck) {
    TrackedApp withID = addApp("a", "Alpha");
    withID.storeID = 42;
    server->saveApp(withID);
    addKeyword("a", "us", "alpha term", {9});
    auto screen = showOverview(withID);
    EXPECT_TRUE(screen->checkNowButton().isEnabled());

    model().setChecking("Checking Alpha");
    QCoreApplication::processEvents();
    EXPECT_FALSE(screen->checkNowButton().isEnabled());
    model().setChecking(std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_TRUE(screen->checkNowButton().isEnabled());

    // The keyword is still there, so only the missing store ID can disable this button.
    TrackedApp withoutID = withID;
    withoutID.storeID.reset();
    EXPECT_FALSE(OverviewScreen(model(), withoutID).checkNowButton().isEnabled());
}

TEST_F(OverviewScreenTest, NoKeywordsShowsTheEmptyStateAndNoRanks) {
    TrackedApp app = addApp("a", "Alpha");
    app.storeID = 42;
    server->saveApp(app);
    auto screen = showOverview(app);
    EXPECT_FALSE(screen->checkNowButton().isEnabled());
    const QStringList shown = texts(*screen);
    EXPECT_TRUE(shown.contains("No keywords tracked yet"));
    EXPECT_TRUE(shown.contains("Where you stand"));
    EXPECT_FALSE(shown.contains("Your best ranks"));
}

TEST_F(OverviewScreenTest, FirstChecksListTheBestRanksWithTheTiles) {
    const TrackedApp app = addApp("a", "Alpha", {"us", "de"});
    // Added worst first, so that rows coming out as 1, then 4 show the sorting; the term without a
    // rank gets no row, hence two.
    addKeyword("a", "us", "second", {4});
    addKeyword("a", "de", "first", {1});
    addKeyword("a", "us", "outside", {std::nullopt});
    auto screen = showOverview(app);
    const QStringList shown = texts(*screen);
    EXPECT_TRUE(shown.contains("Your best ranks"));
    EXPECT_TRUE(shown.contains("Moves show after the 2nd weekly check"));
    EXPECT_TRUE(shown.contains("keywords tracked in 2 countries"));
    const auto rows = screen->findChildren<MoverRow*>();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(texts(*rows[0]).contains("#1"));
    EXPECT_TRUE(texts(*rows[1]).contains("#4"));
}

} // namespace
} // namespace lumo::testing
