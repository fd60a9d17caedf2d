/*
 * Runs the whole overview screen on a model and checks what it shows as the app's data changes:
 * the check button, the empty state, ranks, rivals, the go-live question, the timeline and the
 * trend. Most tests put apps, keywords and checks on the server first and then call showOverview,
 * which loads them and builds the screen. Later changes go through stage(), which alters the model
 * directly, or through the server followed by a new load. The event loop has to run after a change
 * before the screen is read.
 */
#include "ModelFixture.h"
#include "app/model/AppModel.h"
#include "app/model/ImpactModel.h"
#include "app/model/KeywordsModel.h"
#include "app/ui/charts/ChartView.h"
#include "app/ui/components/HowItWorks.h"
#include "app/ui/components/InfoTip.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/RollingNumber.h"
#include "app/ui/components/StatTile.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/overview/CycleTimeline.h"
#include "app/ui/overview/GoLiveQuestion.h"
#include "app/ui/overview/KeywordMovesCard.h"
#include "app/ui/overview/KeywordRanksCard.h"
#include "app/ui/overview/MoverRow.h"
#include "app/ui/overview/OverviewScreen.h"
#include "app/ui/overview/RivalsCard.h"
#include "app/ui/overview/TrendChart.h"
#include "app/ui/table/SortableTable.h"

#include <QAccessible>
#include <QDateEdit>
#include <QDateTime>
#include <QPushButton>

namespace lumo::testing {
namespace {

// Shared steps for the screen tests: bring up a model with an app selected, and read the texts a
// widget holds.
class OverviewScreenTest : public ModelFixture {
protected:
    // Call this after the app and its keywords are on the server. The first settle lets the start
    // finish and the second lets the selected app load, so the screen is built on complete data.
    // The screen works on the fixture's model, so it must be gone before that model is.
    std::unique_ptr<OverviewScreen> showOverview(const TrackedApp& app) {
        makeModel();
        model().start();
        settle();
        model().setSelectedAppID(app.id);
        settle();
        return std::make_unique<OverviewScreen>(model(), app);
    }

    // Collects the text of each ThemedLabel below the widget, at any depth and whether visible or
    // not. Finding a text therefore shows that the label exists, not that it can be seen; tests
    // that care about that ask isVisibleTo. Labels of other types are left out.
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
    EXPECT_EQ(screen->checkNowButton().symbol(), "arrow.clockwise");

    // A text here means a check is running, and nullopt means none is. The button follows both
    // changes on the same screen, once the events have been handled.
    stage().setChecking("Checking Alpha");
    QCoreApplication::processEvents();
    EXPECT_FALSE(screen->checkNowButton().isEnabled());
    stage().setChecking(std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_TRUE(screen->checkNowButton().isEnabled());

    // Only this copy loses its store ID, while the saved app keeps it. The button must therefore
    // go by the app handed to the screen.
    TrackedApp withoutID = withID;
    withoutID.storeID.reset();
    EXPECT_FALSE(OverviewScreen(model(), withoutID).checkNowButton().isEnabled());
}

TEST_F(OverviewScreenTest, WatchingARivalReachesTheRivalsCardWithoutTheScreenBeingMadeAgain) {
    const TrackedApp app = addApp("a", "Alpha");
    addKeyword("a", "us", "alpha term", {9});
    auto screen = showOverview(app);
    settle();
    ASSERT_TRUE(screen->rivalsCard());
    // Without rivals the card has no table at all, not an empty one. The table is made when the
    // first rival arrives.
    EXPECT_EQ(screen->rivalsCard()->table(), nullptr);
    stage().setRivals({{111, "Rival One"}});
    QCoreApplication::processEvents();
    ASSERT_NE(screen->rivalsCard()->table(), nullptr);
    // Three columns of the table's own and one for the single rival.
    EXPECT_EQ(screen->rivalsCard()->table()->model()->columnCount(), 4);
}

TEST_F(OverviewScreenTest, NoKeywordsShowsTheEmptyStateAndNoRanks) {
    TrackedApp app = addApp("a", "Alpha");
    // With a store ID present and no check running, the missing keywords are the one reason left
    // for the button to be disabled.
    app.storeID = 42;
    server->saveApp(app);
    auto screen = showOverview(app);
    EXPECT_FALSE(screen->checkNowButton().isEnabled());
    const QStringList shown = texts(*screen);
    EXPECT_TRUE(shown.contains("No keywords tracked yet"));
    EXPECT_TRUE(shown.contains("Where you stand"));
    EXPECT_FALSE(shown.contains("Your best ranks"));

    // The guide walks through the work cycle, numbered, in its order.
    ASSERT_TRUE(screen->howItWorks());
    // The screen itself is never shown here, so isVisible() would be false in any case.
    // isVisibleTo asks whether the guide would appear if the screen did.
    ASSERT_TRUE(screen->howItWorks()->isVisibleTo(screen.get()));
    EXPECT_EQ(
        texts(*screen->howItWorks()),
        QStringList({"1", "Research",
                     "Your agent finds the words people search in each country. Lumo measures how "
                     "popular and how crowded each one is.",
                     "2", "Publish", "Approve a listing for each language and upload it from Ship in one go.",
                     "3", "Wait four weeks",
                     "Ranks take a few weeks to settle. Lumo re-checks every keyword weekly.", "4", "Compare",
                     "See which words moved and whether downloads grew, then adjust."}));

    // Once a keyword is tracked, the empty state and its guide make way for the ranks.
    stage().setStatuses({KeywordStatus{}});
    QCoreApplication::processEvents();
    EXPECT_FALSE(screen->howItWorks()->isVisibleTo(screen.get()));
}

TEST_F(OverviewScreenTest, FirstChecksListTheBestRanksWithTheTiles) {
    const TrackedApp app = addApp("a", "Alpha", {"us", "de"});
    addKeyword("a", "us", "second", {4});
    addKeyword("a", "de", "first", {1});
    // Checked but not ranked. It is left out of the best ranks, so three keywords give two rows.
    addKeyword("a", "us", "outside", {std::nullopt});
    auto screen = showOverview(app);
    const QStringList shown = texts(*screen);
    EXPECT_TRUE(shown.contains("Your best ranks"));
    EXPECT_TRUE(shown.contains("Moves show after the 2nd weekly check"));
    EXPECT_TRUE(shown.contains("keywords tracked in 2 countries"));
    const auto rows = screen->findChildren<MoverRow*>();
    ASSERT_EQ(rows.size(), 2);
    // The rows are in order of rank, not in the order the keywords were added: "first" at #1 was
    // added after "second" at #4.
    EXPECT_TRUE(texts(*rows[0]).contains("#1"));
    EXPECT_TRUE(texts(*rows[1]).contains("#4"));
}

TEST_F(OverviewScreenTest, AHeadlineFigureThatChangesRollsToItsNewValue) {
    const TrackedApp app = addApp("a", "Alpha", {"us", "de"});
    addKeyword("a", "us", "second", {4});
    auto screen = showOverview(app);
    screen->resize(1200, 900);
    screen->show();
    // Looks the tile up again on each call, because a reload may replace the tiles and leave an
    // old pointer dangling. Only the start of the label is matched, as its end changes with the
    // number of countries.
    const auto tracked = [&]() -> StatTile* {
        for (StatTile* tile : screen->findChildren<StatTile*>())
            if (tile->label().startsWith("keywords tracked")) return tile;
        return nullptr;
    };
    ASSERT_NE(tracked(), nullptr);
    EXPECT_EQ(tracked()->value().text(), "1");
    EXPECT_FALSE(tracked()->value().rolling()) << "nothing rolls on the first showing";
    // Holding the motion keeps the number in mid-roll until the test has looked at it. The hold is
    // static and reaches past this test, so it is released at the end.
    Motion::setHeld(true);
    addKeyword("a", "de", "first", {1});
    // The keyword was added on the server behind the model's back, so the model has to load the
    // app again to learn of it.
    model().loadSelectedApp();
    settle();
    ASSERT_NE(tracked(), nullptr);
    // text() already gives the new value while the digits are still rolling towards it.
    EXPECT_EQ(tracked()->value().text(), "2");
    EXPECT_TRUE(tracked()->value().rolling()) << "a new count rolls in";
    Motion::setHeld(false);
}

TEST_F(OverviewScreenTest, BeforeTheSecondCheckTheBestRanksCardShowsItsNoteWhole) {
    const TrackedApp app = addApp("a", "Alpha");
    // A keyword that was checked once without a rank brings up both the note about the second
    // check and the empty label.
    addKeyword("a", "us", "outside", {std::nullopt});
    auto screen = showOverview(app);
    screen->resize(1200, 2400);
    screen->show();
    QCoreApplication::processEvents();
    auto* card = screen->findChild<KeywordMovesCard*>();
    ASSERT_TRUE(card);
    const ThemedLabel* note = nullptr;
    for (const ThemedLabel* label : card->findChildren<ThemedLabel*>())
        if (label->text() == "Moves show after the 2nd weekly check") note = label;
    ASSERT_TRUE(note);
    ASSERT_TRUE(note->isVisibleTo(card));
    // There are two ways for the note to be whole: it wraps, or its one line fits the width. The
    // height check after it catches a wrapped note whose last line is cut off.
    EXPECT_TRUE(note->wordWrap() || note->width() >= note->fontMetrics().horizontalAdvance(note->text()))
        << "not cut";
    EXPECT_GE(note->height(), note->heightForWidth(note->width()));
    EXPECT_TRUE(card->rect().contains(note->geometry()));
    for (const InfoTip* tip : card->findChildren<InfoTip*>()) {
        if (tip->isVisibleTo(card)) {
            // A tip to the left of the note must end before the note begins, so that the two never
            // overlap. Hidden tips are skipped, as their geometry says nothing about the layout.
            EXPECT_LT(tip->geometry().right(), note->geometry().left());
        }
    }

    // Nothing ranked yet: the empty label carries its symbol.
    const auto symbols = card->findChildren<SymbolView*>();
    ASSERT_EQ(symbols.size(), 1);
    EXPECT_EQ(symbols[0]->name(), "equal.circle");
    EXPECT_TRUE(symbols[0]->isVisibleTo(card));
}

// An app on the store without any known release: the cycle asks when it went live.
class GoLiveTest : public OverviewScreenTest {
protected:
    // Has a store ID but no release on the server, the state in which the question is asked.
    // addApp saves the app without the ID, so it is saved a second time with it.
    TrackedApp liveApp() {
        TrackedApp app = addApp("a", "Alpha");
        app.storeID = 42;
        server->saveApp(app);
        return app;
    }
};

TEST_F(GoLiveTest, SaveRecordsTheOwnersDayAndTheQuestionGoes) {
    auto screen = showOverview(liveApp());
    GoLiveQuestion& question = screen->goLiveQuestion();
    ASSERT_FALSE(question.isHidden());
    EXPECT_TRUE(texts(question).contains("When did the current version of Alpha go live?"));
    // Today comes from the fixture's schedule and not from the computer's clock. It is turned into
    // a local date, as the picker works in whole days.
    const QDate today = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(schedule.now())).date();
    EXPECT_EQ(question.datePicker().maximumDate(), today) << "no day after today";

    question.datePicker().setDate(today.addDays(-3));
    stage().setChecking("Checking Alpha"); // a model change keeps the picked day
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->goLiveQuestion().datePicker().date(), today.addDays(-3));
    stage().setChecking(std::nullopt);

    // The click starts the save, and the release can be read from the server only once that has
    // settled.
    question.saveButton().click();
    settle();
    const auto releases = server->releases("a");
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(releases[0].source, "owner");
    // Only the day is compared, because the owner picks a day and the time within it carries no
    // meaning.
    EXPECT_EQ(QDateTime::fromSecsSinceEpoch(static_cast<qint64>(releases[0].liveAt)).date(),
              today.addDays(-3));
    EXPECT_TRUE(screen->goLiveQuestion().isHidden());
}

TEST_F(GoLiveTest, NotYetSnoozesTheQuestion) {
    auto screen = showOverview(liveApp());
    screen->goLiveQuestion().notYetButton().click();
    settle();
    // The snooze is kept as a setting of this app on the server. No release may be written, since
    // the owner has not given a day.
    EXPECT_TRUE(server->appSetting("a", "askSnoozedUntil"));
    EXPECT_TRUE(screen->goLiveQuestion().isHidden());
    EXPECT_TRUE(server->releases("a").empty());
}

TEST_F(OverviewScreenTest, TimelineMarksTheStageAndTheTrendChartFillsInAfterTheFirstCheck) {
    const TrackedApp app = addApp("a", "Alpha");
    // No keywords yet, so the cycle stands at its first stage and cell 0 is the one marked "now".
    auto screen = showOverview(app);
    const auto& cells = screen->cycleTimeline().cells();
    ASSERT_EQ(cells.size(), 5u);
    // Each cell is one element named by its stage, its place in the cycle as its value.
    const auto read = [&](std::size_t cell) { return QAccessible::queryAccessibleInterface(cells[cell]); };
    EXPECT_EQ(read(0)->text(QAccessible::Name), "Research");
    EXPECT_EQ(read(0)->text(QAccessible::Value), "now");
    // Without children, a screen reader meets the cell as one thing and does not read its parts a
    // second time.
    EXPECT_EQ(read(0)->childCount(), 0);
    EXPECT_EQ(read(4)->text(QAccessible::Name), "Adjust");
    EXPECT_EQ(read(4)->text(QAccessible::Value), "");

    addKeyword("a", "us", "alpha term", {12, 9});
    // The app is already selected, so the selection goes to none and back to make the model load
    // the keyword added since.
    model().setSelectedAppID(std::nullopt);
    settle();
    model().setSelectedAppID("a");
    settle();
    const ChartView& chart = screen->ranksCard().trendChart().view();
    EXPECT_TRUE(chart.isVisibleTo(screen.get()));
    EXPECT_TRUE(texts(*screen).contains("Keywords in the top 10, by check"));
}

TEST_F(OverviewScreenTest, ACheckDatedFarInTheFutureLeavesTheTrendAndTheHeaderAndTheOverviewOpens) {
    TrackedApp app = addApp("a", "Alpha");
    app.storeID = 42;
    server->saveApp(app);
    const TrackedKeyword keyword = addKeyword("a", "us", "alpha term", {12, 9});
    KeywordCheck future;
    future.rank = 3;
    // The first is 1e15 seconds, more than 31 million years ahead and far past what a calendar
    // date can sensibly hold. The second still has a four-digit year, so it could pass for a valid
    // date.
    for (const double far : {1e15, 253'402'214'400.0}) { // the second is 9999-12-31
        future.checkedAt = far;
        server->saveCheck(future, keyword.id);
    }
    auto screen = showOverview(app);
    EXPECT_TRUE(texts(*screen).contains("Checked Jun 8"))
        << "the newest check that can have happened: " << texts(*screen).join(" | ").toStdString();
    ASSERT_FALSE(model().keywords().trend().empty());
    EXPECT_LE(model().keywords().trend().back().day, schedule.now() + 86'400) << "no day after tomorrow";
    const PreparedChart& chart = screen->ranksCard().trendChart().view().chart();
    // An axis stretched to one of the far dates could call for a huge number of ticks. The bounds
    // allow a readable axis, and the two days of slack on xTo leave room for its margin.
    EXPECT_GE(chart.xTicks.size(), 2U);
    EXPECT_LE(chart.xTicks.size(), 12U);
    EXPECT_LE(chart.xTo, schedule.now() + 2 * 86'400);
}

TEST_F(OverviewScreenTest, PriceChangesOfTheAppAreLoadedAndDottedOnTheTrend) {
    const TrackedApp app = addApp("a", "Alpha");
    addKeyword("a", "us", "alpha term", {12, 9});
    PriceChange change;
    change.appID = "a";
    change.purchaseID = "p1";
    change.name = "Pro";
    change.territory = "USA";
    change.currency = "USD";
    change.before = 0.99;
    change.after = 1.99;
    // Two days back puts the change inside the period the trend covers, so its rule has a place on
    // the chart.
    change.changedAt = schedule.now() - 2 * 86'400;
    server->recordPriceChanges({change});
    auto screen = showOverview(app);
    ASSERT_EQ(model().impact().priceImpacts().size(), 1u);
    EXPECT_EQ(model().impact().priceImpacts()[0].event.title(), "Pro");

    QStringList ruleLabels;
    // A mark can be of several kinds, and get_if gives null for those that are not rules. A rule
    // may also come without a label, so both are checked before the text is read.
    for (const ChartMark& mark : screen->ranksCard().trendChart().view().chart().chartDescription.marks)
        if (const auto* rule = std::get_if<ChartRule>(&mark); rule && rule->label)
            ruleLabels << rule->label->text;
    EXPECT_TRUE(ruleLabels.contains("Price · Pro")) << ruleLabels.join(", ").toStdString();

    // There is no settle before the next check on purpose: the old app's price changes must be
    // gone as soon as the selection changes, not once the next load is done.
    model().setSelectedAppID(std::nullopt);
    EXPECT_TRUE(model().impact().priceImpacts().empty()) << "never shown for another app";
}

} // namespace
} // namespace lumo::testing
