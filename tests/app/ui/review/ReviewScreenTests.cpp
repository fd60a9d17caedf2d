// The review step over the real model: the placeholder before a release, the headline while numbers
// are read, and the grid's metric, filter and selection as the owner moves them.
#include "ModelFixture.h"
#include "app/ui/components/Fades.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/SegmentedPicker.h"
#include "app/ui/impact/ImpactHeadlineView.h"
#include "app/ui/review/CountryDetailPane.h"
#include "app/ui/review/CountryGridView.h"
#include "app/ui/review/ReviewScreen.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QVariantAnimation>

namespace lumo::testing {
namespace {

// Runs the review screen over the fixture's model, from stored apps, keyword ranks and releases to
// what the labels, tiles and accessible names say. A test seeds the server first, then builds
// model and screen, usually through `showReview`, and then acts through the screen's own controls
// or changes the model's data behind it. Reads run in the background, so a change to the data is
// followed by `settle()` before anything is checked. The picks and filters live in the screen's
// `state()`, while the summary shows what follows from them, and the two may differ on purpose.
class ReviewScreenTest : public ModelFixture {
protected:
    // The order matters: the model is made and started here, so whatever it should find must be
    // saved before the call. The app is selected and settled before the screen is built, so the
    // screen starts with results already in. Data written later needs `reloadFromStore()`, as in
    // the test of an arriving release.
    std::unique_ptr<ReviewScreen> showReview(const TrackedApp& app) {
        makeModel();
        model().start();
        settle();
        model().setSelectedAppID(app.id);
        settle();
        auto screen = std::make_unique<ReviewScreen>(model(), app);
        screen->resize(1300, 1600);
        screen->show();
        QCoreApplication::processEvents();
        return screen;
    }
    // An app on the App Store, so that its releases count.
    TrackedApp addLiveApp(std::vector<std::string> countries) {
        // The ID is always "a", so a test that needs a second app adds that one by hand. `addApp`
        // has already stored the app without its store ID, hence the second save; the copy
        // returned carries the ID too.
        TrackedApp app = addApp("a", "Alpha", std::move(countries));
        app.storeID = 42;
        server->saveApp(app);
        return app;
    }
    // A release between the two weekly checks that `addKeyword` writes for two ranks.
    void releaseBetweenChecks(const std::string& appID) {
        // 10 * 86400 seconds puts the release ten days before the schedule's present.
        server->saveRelease(appID, "2.4", schedule.now() - 10 * 86400, "owner", std::nullopt);
    }
    // Gives the upper-case codes in the grid's own order, leaving out countries the filter hides.
    static QStringList gridCodes(ReviewScreen& screen) {
        QStringList codes;
        for (const auto& tile : screen.summary().grid().tiles())
            codes << QString::fromStdString(tile.face.code);
        return codes;
    }
};

TEST_F(ReviewScreenTest, BeforeAnyReleaseOnlyThePlaceholderShows) {
    const TrackedApp app = addApp("a", "Alpha");
    auto screen = showReview(app);
    EXPECT_TRUE(screen->showsPlaceholder());
    // `isVisibleTo` asks whether the widget would show whenever the screen does, so the answer
    // doesn't hang on the state of the test's window.
    EXPECT_FALSE(screen->summary().isVisibleTo(screen.get()));
}

TEST_F(ReviewScreenTest, TheLockedDescriptionIsWholeAtEveryWidth) {
    const TrackedApp app = addApp("a", "Alpha");
    auto screen = showReview(app);
    ASSERT_TRUE(screen->showsPlaceholder());
    QLabel* description = nullptr;
    for (QLabel* label : screen->findChildren<QLabel*>())
        if (label->text().startsWith("Prepare an update")) description = label;
    ASSERT_NE(description, nullptr);
    // One screen is resized through all three widths, so the label must also find its height again
    // after each change.
    for (const int width : {480, 900, 1400}) {
        screen->resize(width, 900);
        QCoreApplication::processEvents();
        // `heightForWidth` is the height the wrapped text needs at the label's present width;
        // anything less would cut off its last line.
        EXPECT_GE(description->height(), description->heightForWidth(description->width())) << width;
        EXPECT_GE(description->height(), 2 * description->fontMetrics().lineSpacing()) << width;
    }
}

TEST_F(ReviewScreenTest, NothingOfTheReviewShowsBeforeItsFirstResult) {
    addLiveApp({"us"});
    TrackedApp other = addApp("b", "Beta", {"us", "de", "fr"});
    other.storeID = 43;
    server->saveApp(other);
    // One keyword falls in three countries, which makes it a shared fall: from 3 to 60 in France,
    // from 4 to 30 in Germany, and from 5 to no rank at all in the US.
    addKeyword("b", "fr", "timer", {3, 60});
    addKeyword("b", "de", "timer", {4, 30});
    addKeyword("b", "us", "timer", {5, std::nullopt});
    server->saveRelease("b", "2.4", schedule.now() - 10 * 86400, "owner", std::nullopt);
    // The owner switches apps on the review step: the screen is made before the model's result.
    switchAppsBeforeResults("a", "b");
    // Built directly rather than by `showReview`, which would settle the model first and so skip
    // the very moment this test looks at.
    ReviewScreen screen(model(), other);
    screen.resize(1300, 1600);
    screen.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(screen.headline().isVisibleTo(&screen));
    EXPECT_FALSE(screen.biggestDropButton().isVisibleTo(&screen));

    // Lets the waiting work finish. The checks above saw the screen without a result; those below
    // see the same screen once it has one.
    release();
    settle();
    ASSERT_FALSE(screen.showsPlaceholder());
    EXPECT_TRUE(screen.headline().isVisibleTo(&screen));
    EXPECT_TRUE(screen.biggestDropButton().isVisibleTo(&screen)) << "the shared fall shows with its result";
}

TEST_F(ReviewScreenTest, WithoutNumbersTheHeadlineWaitsAndRanksAloneFillTheGrid) {
    const TrackedApp app = addLiveApp({"us", "de"});
    addKeyword("a", "us", "budget", {30, 5});
    addKeyword("a", "us", "money", {40, 8});
    addKeyword("a", "de", "budget", {5, 5});
    releaseBetweenChecks("a");
    auto screen = showReview(app);
    ASSERT_FALSE(screen->showsPlaceholder());
    EXPECT_EQ(screen->headline().tag(), "Checking");
    EXPECT_EQ(screen->headline().sentence(), "Reading the newest numbers for 2.4…");
    // Downloads are the metric at the start, and neither country has any to compare, so both count
    // as without a comparison.
    EXPECT_EQ(screen->summary().sentence(),
              "0 better · 0 worse · 0 about the same by downloads. 2 without a comparison.");

    // The segments are addressed by the enum's value, so their order in the picker has to match
    // the order of `ReviewMetric`.
    screen->summary().metricPicker().segment(static_cast<int>(ReviewMetric::ranks)).click();
    EXPECT_EQ(screen->state().metric, ReviewMetric::ranks);
    // Both US keywords rose, 30 to 5 and 40 to 8, so the US is better; Germany's stayed at 5 and
    // counts as about the same.
    EXPECT_EQ(screen->summary().sentence(), "1 better · 0 worse · 1 about the same by keyword ranks.");

    // A selection the filter hides stays chosen and returns with the filter.
    const auto tiles = screen->summary().grid().tiles();
    ASSERT_EQ(tiles.size(), 2u);
    // Germany is looked up by its code, so the test doesn't depend on how the grid orders its
    // tiles.
    const auto de =
        std::find_if(tiles.begin(), tiles.end(), [](const auto& t) { return t.face.code == "DE"; });
    ASSERT_NE(de, tiles.end());
    // The tiles are areas of one grid widget, not widgets themselves, so the click goes to the
    // grid at the middle of the tile's frame.
    QTest::mouseClick(&screen->summary().grid(), Qt::LeftButton, {}, de->frame.center().toPoint());
    EXPECT_EQ(screen->state().selected, "DE");
    EXPECT_EQ(screen->summary().detailCode(), "DE");
    // Germany didn't rise, so this filter leaves just the US. The pane falls back to it while
    // `state().selected` keeps "DE".
    screen->summary().filterPicker().segment(static_cast<int>(ReviewFilter::up)).click();
    EXPECT_EQ(gridCodes(*screen), QStringList{"US"});
    EXPECT_EQ(screen->summary().detailCode(), "US");
    EXPECT_EQ(screen->state().selected, "DE");
    screen->summary().filterPicker().segment(static_cast<int>(ReviewFilter::all)).click();
    EXPECT_EQ(screen->summary().detailCode(), "DE");
}

TEST_F(ReviewScreenTest, NewerDataThatLeavesTheCountryAsItIsKeepsItsDetailPane) {
    const TrackedApp app = addLiveApp({"us", "de"});
    addKeyword("a", "us", "budget", {30, 5});
    addKeyword("a", "de", "budget", {5, 5});
    releaseBetweenChecks("a");
    auto screen = showReview(app);
    // The pane's address is kept to tell later whether it is still the same object or was rebuilt
    // with equal contents.
    const auto* pane = screen->summary().findChild<CountryDetailPane*>();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(screen->summary().detailCode(), "US");

    stage().setVisibilityLoading(false);
    stage().setVisibilityError("Apple refused the request.");
    settle();
    // Without this the next check would prove nothing: the pane would also be the same if the new
    // data had never reached the screen.
    ASSERT_NE(screen->headline().tag(), "Checking") << "the newer data was taken in";
    EXPECT_EQ(screen->summary().findChild<CountryDetailPane*>(), pane);

    // Another country still changes the pane, so it was kept for being unchanged and not because
    // the card had stopped following.
    screen->summary().grid().picked("DE");
    EXPECT_EQ(screen->summary().detailCode(), "DE");
}

// A tap fades the picked country's pane in over the last one with the quick spring; "Review the
// biggest drop" shows its country at once.
TEST_F(ReviewScreenTest, ATappedCountrysDetailFadesInWithTheQuickSpring) {
    const TrackedApp app = addLiveApp({"us", "de", "fr"});
    addKeyword("a", "fr", "timer", {3, 60});
    addKeyword("a", "de", "timer", {4, 30});
    addKeyword("a", "us", "timer", {5, std::nullopt});
    releaseBetweenChecks("a");
    auto screen = showReview(app);
    // The fade lies over the pane's parent, and the parent stays while panes are exchanged; a
    // pointer to the first pane could be left dangling by the pick.
    QWidget* detailArea = screen->summary().findChild<CountryDetailPane*>()->parentWidget();
    // While motion is held the test sets the animation's time itself, so the result doesn't depend
    // on how fast the machine runs.
    Motion::setHeld(true);
    screen->summary().grid().pick("DE");
    EXPECT_EQ(screen->summary().detailCode(), "DE") << "the new pane is there at once, under the fade";
    CrossFade* fade = CrossFade::over(*detailArea);
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->animation().duration(), Motion::springy().duration);
    // A quarter of the way in, the fade must have begun and not be over; the wide bounds leave the
    // exact curve of the spring open.
    fade->animation().setCurrentTime(fade->animation().duration() / 4);
    EXPECT_GT(fade->strength(), 0.05);
    EXPECT_LT(fade->strength(), 0.95);
    // Removes the tap's fade, so that one found after the next click could have come from the
    // button alone.
    delete fade;

    screen->biggestDropButton().click();
    EXPECT_EQ(screen->summary().detailCode(), "FR");
    EXPECT_EQ(CrossFade::over(*detailArea), nullptr);
    // Motion is still held, so full strength here means that the tile's selection was set outright
    // and not animated.
    EXPECT_EQ(screen->summary().grid().selectionStrength("FR"), 1);
    Motion::setHeld(false);
}

TEST_F(ReviewScreenTest, ReviewTheBiggestDropShowsItsCountryByKeywordRanks) {
    const TrackedApp app = addLiveApp({"us", "de", "fr"});
    // France falls 57 places and Germany 26. The US keyword leaves the ranking and has no new
    // place to measure, and the biggest drop is expected to be France.
    addKeyword("a", "fr", "timer", {3, 60});
    addKeyword("a", "de", "timer", {4, 30});
    addKeyword("a", "us", "timer", {5, std::nullopt});
    releaseBetweenChecks("a");
    auto screen = showReview(app);
    ASSERT_TRUE(screen->sharedFallCard().isVisibleTo(screen.get()));
    // Moves the filter off `all` first; otherwise the check that the button resets it would pass
    // without the button doing anything.
    screen->summary().filterPicker().segment(static_cast<int>(ReviewFilter::unchanged)).click();
    screen->biggestDropButton().click();
    EXPECT_EQ(screen->state().metric, ReviewMetric::ranks);
    EXPECT_EQ(screen->state().filter, ReviewFilter::all);
    EXPECT_EQ(screen->state().selected, "FR");
    EXPECT_EQ(screen->summary().detailCode(), "FR");
    EXPECT_TRUE(screen->summary().metricPicker().segment(static_cast<int>(ReviewMetric::ranks)).isChecked());
}

TEST_F(ReviewScreenTest, AReleaseArrivingTurnsThePlaceholderIntoTheReviewInPlace) {
    const TrackedApp app = addLiveApp({"us"});
    auto screen = showReview(app);
    ASSERT_TRUE(screen->showsPlaceholder());
    auto* summary = &screen->summary();
    releaseBetweenChecks("a");
    // A failed read also ends the waiting for numbers, which lets the headline move on from
    // "Checking".
    stage().setVisibilityError("Apple refused the request.");
    // The release was saved behind the back of a model that had already loaded, so the model has
    // to be told to read again.
    model().reloadFromStore();
    settle();
    QCoreApplication::processEvents();
    EXPECT_FALSE(screen->showsPlaceholder());
    EXPECT_EQ(&screen->summary(), summary);
    EXPECT_NE(screen->headline().tag(), "Checking");
}

TEST_F(ReviewScreenTest, TilesReachAScreenReaderAsButtonsNamedByTheirTextsAndPressable) {
    const TrackedApp app = addLiveApp({"us", "de"});
    addKeyword("a", "us", "budget", {30, 5});
    addKeyword("a", "de", "budget", {5, 5});
    releaseBetweenChecks("a");
    auto screen = showReview(app);
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(&screen->summary().grid());
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->childCount(), 2);
    QStringList names;
    QStringList selected;
    for (int i = 0; i < grid->childCount(); ++i) {
        QAccessibleInterface* tile = grid->child(i);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->role(), QAccessible::Button);
        EXPECT_EQ(tile->parent(), grid);
        EXPECT_EQ(grid->indexOfChild(tile), i);
        names << tile->text(QAccessible::Name);
        // A tile's name begins with its two-letter code, which is enough to identify it.
        if (tile->state().selected) selected << tile->text(QAccessible::Name).left(2);
    }
    // "+1 net" is one keyword up, from 30 to 5, less none down; the dashes stand where there are
    // no numbers.
    EXPECT_TRUE(names.contains("US, United States, Seen —, Opened —, Downloads —, Ranks +1 net"))
        << names.join("|").toStdString();
    EXPECT_EQ(selected, QStringList{"US"}) << "the first country fills the detail pane";

    const int de = names.indexOf(QRegularExpression("^DE, .*"));
    ASSERT_GE(de, 0);
    grid->child(de)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(screen->state().selected, "DE");
    EXPECT_TRUE(grid->child(de)->state().selected);

    // The tiles are a table, each region's line a row of its own: one Tab stop, the arrow keys going
    // from tile to tile, each tile saying its region.
    ASSERT_TRUE(grid->tableInterface());
    // The US and Germany lie in different regions, so each has a line of its own: two rows with
    // one tile in each.
    EXPECT_EQ(grid->tableInterface()->rowCount(), 2);
    EXPECT_EQ(grid->tableInterface()->columnCount(), 1);
    EXPECT_FALSE(grid->child(0)->text(QAccessible::Description).isEmpty());
    CountryGridView& tiles = screen->summary().grid();
    EXPECT_EQ(tiles.focusPolicy(), Qt::TabFocus);
    screen->activateWindow();
    tiles.setFocus(Qt::TabFocusReason);
    // Focus may start on either tile. With two tiles in one column the arrow has just one way to
    // go, and `1 - first` is the tile it reaches.
    const int first = tiles.focusedAction();
    QTest::keyClick(&tiles, first == 0 ? Qt::Key_Down : Qt::Key_Up);
    EXPECT_EQ(tiles.focusedAction(), 1 - first);
    QTest::keyClick(&tiles, Qt::Key_Return);
    EXPECT_EQ(screen->state().selected, grid->child(1 - first)->text(QAccessible::Name).left(2).toStdString());
}

} // namespace
} // namespace lumo::testing
