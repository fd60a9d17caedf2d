// The update-impact summary over the real model: its tiles with and without the release's
// analysis, its headline while numbers are read, and the one action that opens the review.
#include "FirstBaselines.h"
#include "ModelFixture.h"
#include "app/model/ImpactModel.h"
#include "app/model/PortfolioModel.h"
#include "app/model/impact/KeywordMovers.h"
#include "app/ui/components/BeforeAfterBars.h"
#include "app/ui/components/ExpandBox.h"
#include "app/ui/components/Fades.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/RollingNumber.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/impact/ImpactHeadlineView.h"
#include "app/ui/impact/ImpactHero.h"
#include "app/ui/impact/ImpactSpark.h"
#include "app/ui/impact/ImpactTileViews.h"
#include "app/ui/impact/MoversBlock.h"
#include "app/ui/overview/OverviewScreen.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QVariantAnimation>

namespace lumo::testing {
namespace {

// Puts a released app on the fixture's server and gives the tests a hero over it. The server must
// hold the app and its release before the model is made and started; after that, a test stages an
// analysis and calls settle() before it reads the hero.
class ImpactHeroTest : public ModelFixture {
protected:
    // On the App Store, so that its release counts as the cycle's last one.
    TrackedApp addReleasedApp(const std::string& id, const std::string& name) {
        TrackedApp app = addApp(id, name);
        app.storeID = 42;
        server->saveApp(app);
        // Kept in the member so that the hero is built with the same version and date the server
        // was given. Going live 10 days ago leaves room for checks on both sides of the release.
        release.version = "2.4";
        release.liveAt = schedule.now() - 10 * 86400;
        server->saveRelease(app.id, release.version, release.liveAt, "owner", std::nullopt);
        return app;
    }
    std::unique_ptr<ImpactHero> showHero() {
        const TrackedApp app = addReleasedApp("a", "Alpha: Budget");
        makeModel();
        model().start();
        settle();
        model().setSelectedAppID(app.id);
        settle();
        auto hero = std::make_unique<ImpactHero>(model().impact(), app, release);
        hero->resize(1200, 500);
        hero->show();
        return hero;
    }
    // Two windows of seven days, both ends counted: March 1 to 7 and March 12 to 18. The first
    // figure of each side is the impressions, 100 before and 150 after. reportedThrough stays
    // unset, and the tests that depend on the newest day fill it in.
    VisibilityImpact analysisOf(const std::string& version) {
        VisibilityImpact analysis;
        analysis.version = version;
        analysis.days = 7;
        analysis.beforeDays = {"2025-03-01", "2025-03-07"};
        analysis.afterDays = {"2025-03-12", "2025-03-18"};
        analysis.before = {100, 50, 10, 2};
        analysis.after = {150, 60, 12, 3};
        return analysis;
    }
    static QStringList textsIn(const QWidget& widget) {
        QStringList texts;
        // isVisibleTo asks whether the label would show if the widget did, so labels hidden inside
        // are left out even before the widget is on screen.
        for (const QLabel* label : widget.findChildren<QLabel*>())
            if (label->isVisibleTo(&widget)) texts << label->text();
        return texts;
    }
    // Hides the fixture's function of the same name, which a test therefore has to call as
    // ModelFixture::release().
    Release release;
};

TEST_F(ImpactHeroTest, TilesFollowWhetherTheModelHoldsThisReleaseAnalysis) {
    auto hero = showHero();
    const QStringList withoutAnalysis{"Seen in the App Store", "First-time downloads", "Keyword ranks"};
    EXPECT_EQ(hero->tileLabels(), withoutAnalysis);
    EXPECT_NE(hero->headline().tag(), "Checking");

    // An analysis of another version, 2.3, must not bring its tiles to the hero of 2.4; with the
    // loading flag set, the headline says Checking meanwhile.
    stage().setVisibility(analysisOf("2.3"));
    stage().setVisibilityLoading(true);
    settle();
    EXPECT_EQ(hero->tileLabels(), withoutAnalysis);
    EXPECT_EQ(hero->headline().tag(), "Checking");

    // The matching version brings the fourth tile, Opened the page, and ends Checking without the
    // test clearing the loading flag.
    stage().setVisibility(analysisOf("2.4"));
    settle();
    const QStringList withAnalysis{"Seen in the App Store", "Opened the page", "First-time downloads",
                                   "Keyword ranks"};
    EXPECT_EQ(hero->tileLabels(), withAnalysis);
    EXPECT_NE(hero->headline().tag(), "Checking");
}

// The analysis arriving brings other tiles: they fade in over the old ones with the smooth spring.
TEST_F(ImpactHeroTest, ANewSetOfTilesFadesInWithTheSmoothSpring) {
    auto hero = showHero();
    settle();
    EXPECT_EQ(CrossFade::over(hero->numbersRow()), nullptr) << "the first tiles just show";
    // Held from before the change, so the fade stays where the test puts it instead of running on
    // the clock.
    Motion::setHeld(true);
    stage().setVisibility(analysisOf("2.4"));
    settle();
    ASSERT_EQ(hero->tileLabels().size(), 4);
    CrossFade* fade = CrossFade::over(hero->numbersRow());
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->animation().duration(), Motion::settle().duration);
    // At a third of its time the fade must be under way: a strength near 0 or 1 would mean that it
    // jumped or never moved.
    fade->animation().setCurrentTime(fade->animation().duration() / 3);
    EXPECT_GT(fade->strength(), 0.05);
    EXPECT_LT(fade->strength(), 0.95);
    // Held is shared by the whole program, so it is given back for the tests that follow.
    Motion::setHeld(false);
}

TEST_F(ImpactHeroTest, NewerNumbersUpdateTheSameTilesInPlace) {
    auto hero = showHero();
    stage().setVisibility(analysisOf("2.4"));
    settle();
    // These hold pointers, so the comparisons after the newer numbers show that the widgets
    // themselves were kept, not that equal ones were built.
    const auto tiles = hero->findChildren<MetricTileView*>();
    const auto ranks = hero->findChild<RanksTileView*>();
    const auto movers = hero->findChild<MoversBlock*>();
    ASSERT_EQ(tiles.size(), 3);
    const QStringList seenBefore = textsIn(*tiles.front());

    VisibilityImpact newer = analysisOf("2.4");
    newer.after.impressions = 300;
    stage().setVisibility(newer);
    settle();
    EXPECT_EQ(hero->findChildren<MetricTileView*>(), tiles);
    EXPECT_EQ(hero->findChild<RanksTileView*>(), ranks);
    EXPECT_EQ(hero->findChild<MoversBlock*>(), movers);
    EXPECT_NE(textsIn(*tiles.front()), seenBefore) << "the seen tile shows the newer number";
}

TEST_F(ImpactHeroTest, NumbersRollOnlyWhenTheAnalysisReachesANewerDay) {
    auto hero = showHero();
    VisibilityImpact analysis = analysisOf("2.4");
    // The day decides about rolling: the first change below keeps March 18 and only mends the
    // number, the second moves on to March 19.
    analysis.reportedThrough = "2025-03-18";
    stage().setVisibility(analysis);
    settle();
    const auto* seen = hero->findChildren<MetricTileView*>().front();
    const auto* bars = seen->findChild<BeforeAfterBars*>();
    ASSERT_TRUE(bars && bars->isVisible());
    // Kept for comparing while the after figure goes from 150 to 300: against a before of 100, the
    // larger after leaves the before bar a smaller share.
    const double beforeShare = bars->beforeShare();
    Motion::setHeld(true);
    analysis.after.impressions = 300;
    stage().setVisibility(analysis);
    settle();
    EXPECT_FALSE(seen->value().rolling()) << "the same day's numbers, mended: no roll";
    EXPECT_EQ(seen->value().text(), "300");
    EXPECT_EQ(bars->beforeShare(), beforeShare) << "but the bars slide from where they stood";
    auto* slide = bars->findChild<QVariantAnimation*>();
    ASSERT_NE(slide, nullptr);
    EXPECT_EQ(slide->duration(), Motion::settle().duration);
    slide->setCurrentTime(slide->duration());
    EXPECT_LT(bars->beforeShare(), beforeShare) << "the before bar shrinks against the larger after";

    analysis.after.impressions = 420;
    analysis.reportedThrough = "2025-03-19";
    stage().setVisibility(analysis);
    settle();
    EXPECT_TRUE(seen->value().rolling()) << "a newer day's number rolls into place";
    EXPECT_EQ(seen->value().text(), "420") << "and is read at once";
    Motion::setHeld(false);
}

// A newer day moves the whole card with the smooth spring: the verdict and the comparisons fade over
// their old look while the card's height moves to its new one, read at one third.
TEST_F(ImpactHeroTest, TheWholeCardMovesWhenTheAnalysisReachesANewerDay) {
    auto hero = showHero();
    hero->resize(900, 500); // the comparisons stand over each other
    VisibilityImpact analysis = analysisOf("2.4");
    analysis.reportedThrough = "2025-03-18";
    // The first analysis arrives with reduced motion, so that the starting height is a settled one
    // and not a step of an animation.
    Motion::setReduced(true);
    stage().setVisibility(analysis);
    settle();
    Motion::setReduced(false);
    const int heightBefore = hero->body().height();

    Motion::setHeld(true);
    analysis.reportedThrough = "2025-03-19";
    for (const auto& [territory, isNew] : {std::pair("DEU", true), std::pair("FRA", false)}) {
        CountryVisibility country;
        country.territory = territory;
        country.newLanguage = isNew;
        country.before = {100, 50, 10, 2};
        country.after = {150, 60, 12, 3};
        country.discoveryComparable = true;
        analysis.countries.push_back(country);
    }
    stage().setVisibility(analysis);
    settle();
    for (QWidget* area : {&hero->headlineArea(), &hero->comparisonArea()}) {
        CrossFade* fade = CrossFade::over(*area);
        ASSERT_NE(fade, nullptr);
        EXPECT_EQ(fade->animation().duration(), Motion::settle().duration);
        fade->animation().setCurrentTime(fade->animation().duration() / 3);
        EXPECT_GT(fade->strength(), 0.05);
        EXPECT_LT(fade->strength(), 0.95);
    }
    QVariantAnimation* growth = hero->body().animation();
    ASSERT_NE(growth, nullptr) << "the card's height moves";
    EXPECT_EQ(growth->duration(), Motion::settle().duration);
    // The height the card is moving to, worked out for its present width, since height() still
    // gives the moving value.
    const int heightAfter = hero->body().heightForWidth(hero->body().width());
    ASSERT_NE(heightAfter, heightBefore) << "the table of countries is taller than the sentence";
    // The height in between is read only after the events are processed, so that the layout has
    // taken it over.
    growth->setCurrentTime(growth->duration() / 3);
    QCoreApplication::processEvents();
    const int third = hero->body().height();
    // More than 2 pixels from both ends shows that the card is on its way, neither still at the
    // old height nor already at the new one.
    EXPECT_GT(std::abs(third - heightBefore), 2);
    EXPECT_GT(std::abs(heightAfter - third), 2);
    Motion::setHeld(false);
}

// The title row's title, source line and link stand on one first baseline.
TEST_F(ImpactHeroTest, TheTitleRowSharesItsFirstBaseline) {
    auto hero = showHero();
    VisibilityImpact analysis = analysisOf("2.4");
    analysis.reportedThrough = "2025-03-19";
    stage().setVisibility(analysis);
    settle();
    const ThemedLabel* title = nullptr;
    for (const ThemedLabel* label : hero->findChildren<ThemedLabel*>())
        if (label->text().startsWith("What 2.4 did")) title = label;
    auto* source = hero->findChild<ThemedLabel*>("impactSource");
    ASSERT_TRUE(title && source);
    const int titleLine = firstBaseline(*hero, *title);
    EXPECT_EQ(firstBaseline(*hero, *source), titleLine);
    EXPECT_NEAR(centredBaseline(*hero, hero->openReviewButton()), titleLine, 1);
}

TEST_F(ImpactHeroTest, TilesAreOneElementEachAndTheSourceLineKeepsItsEnd) {
    auto hero = showHero();
    VisibilityImpact analysis = analysisOf("2.4");
    analysis.reportedThrough = "2025-03-19";
    stage().setVisibility(analysis);
    settle();
    const auto tiles = hero->findChildren<MetricTileView*>();
    ASSERT_EQ(tiles.size(), 3);
    QAccessibleInterface* seen = QAccessible::queryAccessibleInterface(tiles.front());
    // No children: the labels inside aren't heard one by one, and the tile's own name has to carry
    // them all.
    EXPECT_EQ(seen->childCount(), 0);
    // The percentage is the change over the before figure: (150 - 100) / 100 = 50%.
    EXPECT_EQ(seen->text(QAccessible::Name),
              "Seen in the App Store, 150, a day, ▲ 50%, was 100, Before 100, after 150")
        << seen->text(QAccessible::Name).toStdString();
    EXPECT_TRUE(seen->text(QAccessible::Description).startsWith("An impression is one time"));
    QAccessibleInterface* ranks = QAccessible::queryAccessibleInterface(hero->findChild<RanksTileView*>());
    EXPECT_TRUE(ranks->text(QAccessible::Name).startsWith("Keyword ranks, "))
        << ranks->text(QAccessible::Name).toStdString();
    // With its chart, the ranks tile is still named by its figures, and the chart stays inside, a
    // Tab stop of its own whose days a screen reader walks.
    ImpactSparkPoints spark;
    spark.points = {{2, ImpactSparkPoints::Kind::before, "2025-03-01"},
                    {4, ImpactSparkPoints::Kind::after, "2025-03-08"}};
    RanksTileFace face;
    face.body = RanksTileFace::Body::counts;
    face.higher = 3;
    // The view gets a pointer to the points, which are declared before it and so outlive it.
    RanksTileView withChart(face, &spark);
    QAccessibleInterface* charted = QAccessible::queryAccessibleInterface(&withChart);
    EXPECT_TRUE(charted->text(QAccessible::Name).startsWith("Keyword ranks, 3 higher"))
        << charted->text(QAccessible::Name).toStdString();
    EXPECT_FALSE(charted->text(QAccessible::Name).contains("Daily values"));
    auto* chart = withChart.findChild<ImpactSpark*>();
    ASSERT_NE(chart, nullptr);
    // A focus policy is a set of bits, and a stronger one holds the Tab bit too, so just that bit
    // is tested.
    EXPECT_EQ(chart->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    EXPECT_GE(charted->indexOfChild(QAccessible::queryAccessibleInterface(chart)), 0)
        << "reached inside the tile";

    // Too little room cuts the source line at its head: the last reported day stays.
    auto* source = hero->findChild<ThemedLabel*>("impactSource");
    ASSERT_NE(source, nullptr);
    source->setFixedWidth(source->fontMetrics().horizontalAdvance(source->text()) / 2);
    QCoreApplication::processEvents();
    // text() stays whole after the cut; shownText() is the shortened form, with the ellipsis in
    // front.
    EXPECT_TRUE(source->text().endsWith("through Mar 19")) << source->text().toStdString();
    EXPECT_NE(source->shownText(), source->text()) << "too long for a narrow card";
    EXPECT_TRUE(source->shownText().startsWith("…")) << source->shownText().toStdString();
    EXPECT_TRUE(source->shownText().endsWith("through Mar 19")) << source->shownText().toStdString();
}

// Squeezed, the source line keeps 6, a space of at least 12 and 6 from the live date; a mover's
// ranks keep 8, at least 6 and 8 from its keyword.
TEST_F(ImpactHeroTest, FlexibleSpacesKeepTheirLeastWithTheRowsSpacingOnEitherSide) {
    auto hero = showHero();
    VisibilityImpact analysis = analysisOf("2.4");
    analysis.reportedThrough = "2025-03-19";
    stage().setVisibility(analysis);
    settle();
    auto* source = hero->findChild<ThemedLabel*>("impactSource");
    const ThemedLabel* live = nullptr;
    for (const ThemedLabel* label : hero->findChildren<ThemedLabel*>())
        if (label->text().startsWith("live ")) live = label;
    ASSERT_TRUE(source && live);
    // A source line too wide for any card holds the title row, and so the card, at its least width.
    source->setFixedWidth(2000);
    hero->resize(600, 500);
    QCoreApplication::processEvents();
    // 6 + 12 + 6 = 24. QRect's right() is the last pixel inside, hence the extra 1: a date ending
    // at pixel 99 and a source starting at 124 have 124 - 99 - 1 = 24 between them.
    EXPECT_EQ(source->geometry().left() - live->geometry().right() - 1, 24);

    KeywordMovers movers;
    movers.title = "Keywords that moved most since 2.4";
    movers.climbed = {{"de", "a keyword idea far too long for the narrow column it stands in", std::nullopt,
                       "#12 → #5", "▲7", Tone::good}};
    MoversBlock block(movers);
    // At 300 the keyword is cut, which the check on shownText() confirms before the gap is
    // measured; with room to spare the gap could be wider.
    block.resize(300, 300);
    block.show();
    QCoreApplication::processEvents();
    const ThemedLabel* idea = nullptr;
    const ThemedLabel* ranks = nullptr;
    for (const ThemedLabel* label : block.findChildren<ThemedLabel*>()) {
        if (label->text().startsWith("a keyword idea")) idea = label;
        if (label->text() == "#12 → #5") ranks = label;
    }
    ASSERT_TRUE(idea && ranks);
    ASSERT_NE(idea->shownText(), idea->text()) << "squeezed";
    // 8 + 6 + 8 = 22, with the same extra 1 for right().
    EXPECT_EQ(ranks->geometry().left() - idea->geometry().right() - 1, 22);
}

TEST_F(ImpactHeroTest, TheRanksTileCountsItsDaysFromTheNewestCheckUpToTomorrow) {
    const TrackedApp app = addReleasedApp("a", "Alpha: Budget");
    // Checked 14 and 7 days ago, around the release 10 days ago, and once more dated far ahead.
    const TrackedKeyword keyword = addKeyword("a", "us", "budget", {30, 5});
    KeywordCheck future;
    // Many days past the present in seconds, so counting up to this check would give a huge number
    // of days.
    future.checkedAt = 1e15;
    future.rank = 1;
    server->saveCheck(future, keyword.id);
    makeModel();
    model().start();
    settle();
    model().setSelectedAppID(app.id);
    settle();
    // Built by hand, since showHero() adds its own app and starts the model, while here the checks
    // must be saved first.
    ImpactHero hero(model().impact(), app, release);
    hero.resize(1200, 500);
    hero.show();
    const auto* ranks = hero.findChild<RanksTileView*>();
    ASSERT_NE(ranks, nullptr);
    const QStringList texts = textsIn(*ranks);
    // The rank went from 30 before the release to 5 after it, so the top 10 goes from 0 to 1.
    EXPECT_TRUE(texts.contains("Top 10: 1")) << texts.join(" | ").toStdString();
    // The newest check that counts is 7 days old and the release 10, which makes 10 - 7 = 3 days
    // in. The far check would leave the top 10 at 1 as well, so this line is the one that shows it
    // is passed over.
    EXPECT_TRUE(texts.contains("was 0 · 3 days in")) << texts.join(" | ").toStdString();
}

TEST_F(ImpactHeroTest, NothingShowsBeforeTheFirstSummary) {
    addApp("a", "Alpha");
    const TrackedApp app = addReleasedApp("b", "Beta");
    switchAppsBeforeResults("a", app.id);
    QWidget overview;
    // A child of the overview, which owns it and deletes it. The overview is shown because
    // isVisible() is false for a child of a hidden parent, which would make the check below say
    // nothing.
    auto* hero = new ImpactHero(model().impact(), app, release, &overview);
    overview.resize(1200, 500);
    overview.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(hero->isVisible());

    ModelFixture::release();
    settle();
    EXPECT_TRUE(hero->isVisible());
    EXPECT_EQ(hero->tileLabels().size(), 3);
}

// Ranks moved every way, steady and unranked ones included.
RanksTileFace ranksTileCounts() {
    RanksTileFace face;
    face.body = RanksTileFace::Body::counts;
    face.higher = 12;
    face.lower = 31;
    face.steady = 382;
    face.unranked = 3;
    // The text is given ready-made and has to be kept in step with steady and unranked by hand;
    // the tile shows it as it stands.
    face.secondaryCounts = "382 steady · 3 not in the top 200";
    face.top10 = "Top 10: 4";
    return face;
}

TEST(RanksTile, TheSecondaryCountsAreReadWhole) {
    RanksTileView tile(ranksTileCounts(), nullptr);
    tile.resize(170, 240);
    tile.show();
    QCoreApplication::processEvents();
    const auto* counts = tile.findChild<QLabel*>("secondaryCounts");
    ASSERT_NE(counts, nullptr);
    EXPECT_EQ(counts->text(), "382 steady · 3 not in the top 200");
    EXPECT_TRUE(counts->isVisible());
    EXPECT_LE(counts->geometry().right(), tile.width());
    // heightForWidth is the height the wrapped text needs at this width; anything lower would cut
    // off a line.
    EXPECT_GE(counts->height(), counts->heightForWidth(counts->width())) << "every line of it is shown";
    EXPECT_GT(counts->height(), counts->fontMetrics().lineSpacing()) << "a narrow tile wraps it";
}

// Where they fit, the steady and unranked counts stay on the counts row, on the numbers' baseline;
// only a tile too narrow for them moves them to a line of their own.
TEST(RanksTile, TheSecondaryCountsStayOnTheCountsRowWhenTheyFit) {
    RanksTileView tile(ranksTileCounts(), nullptr);
    tile.resize(420, 240);
    tile.show();
    QCoreApplication::processEvents();
    const auto* counts = tile.findChild<QLabel*>("secondaryCounts");
    const auto numbers = tile.findChildren<RollingNumber*>();
    ASSERT_TRUE(counts && numbers.size() == 2);
    EXPECT_NEAR(firstBaseline(tile, *counts), firstBaseline(tile, *numbers[1]), 1)
        << "beside the counts, on their baseline";
    // Both are mapped to the tile, since their own positions count from their parents, which may
    // differ.
    EXPECT_GT(counts->mapTo(&tile, QPoint(0, 0)).x(), numbers[1]->mapTo(&tile, QPoint(0, 0)).x());

    // The same tile is made narrow, so the counts have to move after the first layout, not just
    // start out right.
    tile.resize(170, 240);
    QCoreApplication::processEvents();
    EXPECT_GT(counts->mapTo(&tile, QPoint(0, 0)).y(),
              numbers[1]->mapTo(&tile, QPoint(0, numbers[1]->height())).y())
        << "below the counts where the tile is narrow";
}

// On the overview, the hero's one action opens the review step.
TEST_F(ImpactHeroTest, OpenTheReviewSwitchesTheStepOnce) {
    TrackedApp app = addReleasedApp("a", "Alpha: Budget");
    app.ascID = "123"; // linked to App Store Connect, which the overview's summary needs
    // Saved a second time because addReleasedApp() stored the app before it had an ascID, and
    // still ahead of the model's start.
    server->saveApp(app);
    makeModel();
    model().start();
    settle();
    model().setSelectedAppID(app.id);
    settle();
    OverviewScreen overview(model(), model().portfolio().apps().front());
    settle();
    auto* hero = overview.findChild<ImpactHero*>();
    ASSERT_NE(hero, nullptr);
    int changes = 0;
    // Connected after the setup, so the selection's changes aren't counted; changes to other
    // fields are passed over.
    QObject::connect(&model(), &AppModel::changed, [&changes](AppModel::Field field) {
        if (field == AppModel::Field::step) ++changes;
    });
    hero->openReviewButton().click();
    // The step is already review at the second click, so it must not be announced again.
    hero->openReviewButton().click();
    EXPECT_EQ(model().step(), Step::review);
    EXPECT_EQ(changes, 1);
}

} // namespace
} // namespace lumo::testing
