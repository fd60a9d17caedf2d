#include "BelowProbe.h"
#include "FirstBaselines.h"
#include "ModelFixture.h"
#include "PaintedTexts.h"
#include "app/model/AppModel.h"
#include "app/model/ImpactModel.h"
#include "app/model/PortfolioModel.h"
#include "app/model/runtime/Schedule.h"
#include "app/ui/components/BeforeAfterBars.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/MovementStat.h"
#include "app/ui/components/RollingNumber.h"
#include "app/ui/components/SegmentedPicker.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/impact/ImpactHero.h"
#include "app/ui/impact/ImpactTileViews.h"
#include "app/ui/review/CountryDetailPane.h"
#include "app/ui/review/CountryGridView.h"
#include "app/ui/review/CountrySummaryCard.h"
#include "app/ui/visibility/VisibilityCard.h"

#include <QAccessible>
#include <QBoxLayout>
#include <QFontMetrics>

namespace lumo::testing {
namespace {

class ReviewDetailsTest : public ModelFixture {};

// A keyword that climbs after the release raises the ranks tile's count, and the count rolls to
// its new value rather than jumping.
TEST_F(ReviewDetailsTest, TheRanksTileRollsItsCountsWhenTheyChange) {
    TrackedApp app = addApp("a", "Alpha");
    app.storeID = 42;
    server->saveApp(app);
    Release release;
    release.version = "2.4";
    release.liveAt = schedule.now() - 10 * 86400;
    server->saveRelease(app.id, release.version, release.liveAt, "owner", std::nullopt);
    addKeyword("a", "us", "budget", {30, 5});
    makeModel();
    model().start();
    settle();
    model().setSelectedAppID(app.id);
    settle();
    ImpactHero hero(model().impact(), app, release);
    hero.resize(1200, 500);
    hero.show();
    const auto counts = [&hero] {
        QStringList texts;
        for (const RollingNumber* number : hero.findChild<RanksTileView*>()->findChildren<RollingNumber*>())
            texts << number->text();
        return texts;
    };
    ASSERT_EQ(counts(), QStringList({"1", "0"})) << "one higher, none lower";

    Motion::setHeld(true);
    addKeyword("a", "us", "savings", {40, 8});
    advance(10);
    EXPECT_EQ(counts(), QStringList({"2", "0"}));
    const auto numbers = hero.findChild<RanksTileView*>()->findChildren<RollingNumber*>();
    EXPECT_TRUE(numbers[0]->rolling()) << "the count that changed rolls";
    EXPECT_EQ(numbers[0]->rollOrigin(), "1");
    EXPECT_FALSE(numbers[1]->rolling()) << "the one that stayed stands still";
    Motion::setHeld(false);
}

// A downloads tile whose line about before takes two lines in a narrow tile.
MetricTileFace downloadsTileFace() {
    MetricTileFace face;
    face.label = "First-time downloads";
    face.info = "info";
    face.value = "11";
    face.unit = "in 7 days";
    face.change = ReviewTexts::ChangeLabel{"▲ 38%", Tone::none};
    face.was = "Waiting for reports";
    face.note = "too few to judge";
    face.bars = MetricTileFace::Bars{8, 11, false};
    return face;
}

const ThemedLabel* tileLabelReading(const QWidget& root, const QString& text) {
    for (const ThemedLabel* label : root.findChildren<ThemedLabel*>())
        if (label->text() == text) return label;
    return nullptr;
}

// The value and its unit stand on one baseline; so do a rank count's arrow and number.
TEST(MetricTileView, TheValueAndItsUnitShareTheirBaseline) {
    MetricTileView tile(downloadsTileFace());
    tile.resize(260, 300);
    tile.show();
    QCoreApplication::processEvents();
    const ThemedLabel* value = tileLabelReading(tile, "11");
    const ThemedLabel* unit = tileLabelReading(tile, "in 7 days");
    ASSERT_TRUE(value && unit);
    EXPECT_EQ(firstBaseline(tile, *unit), firstBaseline(tile, *value));

    RanksTileFace ranks;
    ranks.body = RanksTileFace::Body::counts;
    ranks.higher = 3;
    ranks.top10 = "Top 10: 4";
    RanksTileView counts(ranks, nullptr);
    counts.resize(260, 240);
    counts.show();
    QCoreApplication::processEvents();
    const ThemedLabel* arrow = tileLabelReading(counts, "▲");
    const RollingNumber* number = counts.findChildren<RollingNumber*>().value(0);
    ASSERT_TRUE(arrow && number);
    EXPECT_EQ(firstBaseline(counts, *arrow), firstBaseline(counts, *number))
        << "the arrow on the number's baseline";
}

// The change stands level with the middle of its line about before, however many lines that takes,
// and the bars stand 8 below that line on top of the tile's 4 between rows.
TEST(MetricTileView, TheChangeIsCentredOnItsLineAndTheBarsStandTwelveBelow) {
    MetricTileView tile(downloadsTileFace());
    tile.resize(170, 300);
    tile.show();
    QCoreApplication::processEvents();
    const ThemedLabel* change = nullptr;
    const ThemedLabel* was = nullptr;
    for (const ThemedLabel* label : tile.findChildren<ThemedLabel*>()) {
        if (label->text() == "▲ 38%") change = label;
        if (label->text().startsWith("Waiting for reports")) was = label;
    }
    ASSERT_TRUE(change && was);
    ASSERT_GT(was->height(), 2 * change->height() - 4) << "the line wraps in a narrow tile";
    EXPECT_NEAR(change->geometry().center().y(), was->geometry().center().y(), 1);
    const auto* bars = tile.findChild<BeforeAfterBars*>();
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->geometry().top() + bars->contentsRect().top() - was->geometry().bottom() - 1, 12);
}

// However narrow the tile, its line about before takes at most two lines, the second ending in "…".
TEST(MetricTileView, TheLineAboutBeforeHoldsToTwoLines) {
    MetricTileFace face;
    face.label = "Seen in the App Store";
    face.info = "info";
    face.value = "—";
    face.was = "Apple hasn't reported a day since 2.4 yet";
    face.note = "too few to judge";
    MetricTileView tile(face);
    tile.resize(130, 300);
    tile.show();
    QCoreApplication::processEvents();
    const ThemedLabel* was = nullptr;
    for (const ThemedLabel* label : tile.findChildren<ThemedLabel*>())
        if (label->text().startsWith("Apple hasn't")) was = label;
    ASSERT_NE(was, nullptr);
    const int line = QFontMetrics(was->font()).lineSpacing();
    EXPECT_LE(was->heightForWidth(was->width()), 2 * line + 2);
    EXPECT_LE(was->height(), 2 * line + 2);
    PaintedTexts painted(tile);
    const auto* last = painted.containing("…");
    ASSERT_NE(last, nullptr) << "the second line ends in an ellipsis";
    EXPECT_TRUE(last->text.endsWith("…"));
}

// Side by side the filter control stands at the card's trailing end; in a narrow card it goes
// under the metric control.
TEST(CountrySummaryCard, TheFilterStandsAtTheTrailingEndOrUnderTheMetric) {
    CountrySummaryCard card;
    card.set({}, nullptr, {});
    card.resize(1300, 700);
    card.show();
    QCoreApplication::processEvents();
    const QWidget& metric = card.metricPicker();
    const QWidget& filter = card.filterPicker();
    const QWidget& controls = *metric.parentWidget();
    EXPECT_EQ(filter.geometry().right(), controls.rect().right()) << "at the trailing end";
    EXPECT_EQ(filter.geometry().top(), metric.geometry().top());
    EXPECT_GE(filter.geometry().left() - metric.geometry().right() - 1, 36);

    // 12, a space of at least 12 and 12: side by side while that fits, to the point.
    const int least = metric.sizeHint().width() + filter.sizeHint().width() + 36;
    card.resize(least + 36, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(filter.geometry().top(), metric.geometry().top()) << "side by side";
    EXPECT_EQ(filter.geometry().left() - metric.geometry().right() - 1, 36);
    card.resize(least + 35, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(filter.geometry().left(), metric.geometry().left()) << "stacked one short of it";

    card.resize(metric.sizeHint().width() + filter.sizeHint().width() + 36 + 12, 900);
    QCoreApplication::processEvents();
    EXPECT_EQ(filter.geometry().left(), metric.geometry().left()) << "stacked";
    EXPECT_EQ(filter.geometry().top() - metric.geometry().bottom() - 1, 8);
}

// Side by side the grid and the pane's slot share the width, the pane at most 340 and centred in
// its half; a picked country's pane moves the card's height with the quick spring, so what lies
// below moves with it.
TEST(CountrySummaryCard, ThePaneIsCentredInItsHalfAndAPickedCountryMovesTheHeightWithTheSpring) {
    CountryReview germany;
    germany.code = "DE";
    germany.hasRanks = true;
    germany.up = 6;
    for (int move = 0; move < 5; ++move) {
        RankImpact::Move gain;
        gain.keywordID = move;
        gain.term = "planner " + std::to_string(move);
        gain.before = 30;
        gain.after = 10;
        germany.gains.push_back(gain);
        germany.drops.push_back(gain);
    }
    CountryReview france;
    france.code = "FR";
    const std::vector<CountryReview> rows{germany, france};
    auto* card = new CountrySummaryCard;
    card->set(rows, nullptr, {ReviewMetric::downloads, ReviewFilter::all, std::string("DE")});
    BelowProbe page(card, {1400, 2000});
    page.runTo(1);
    auto* pane = card->findChild<CountryDetailPane*>();
    ASSERT_NE(pane, nullptr);
    const QRect shown(pane->mapTo(card, QPoint(0, 0)), pane->size());
    const QRect grid(card->grid().mapTo(card, QPoint(0, 0)), card->grid().size());
    EXPECT_EQ(shown.width(), 340);
    const int trailingHalf = grid.right() + 1 + 16;
    EXPECT_NEAR(shown.center().x(), (trailingHalf + card->width() - 18) / 2, 2) << "centred in its half";
    EXPECT_NEAR(grid.width(), card->width() - 36 - 16 - grid.width(), 2) << "the grid takes the other half";
    const int german = page.belowY();

    Motion::setHeld(true);
    card->set(rows, nullptr, {ReviewMetric::downloads, ReviewFilter::all, std::string("FR")}, true);
    page.runTo(0.25);
    const int midway = page.belowY();
    page.runTo(1);
    const int french = page.belowY();
    Motion::setHeld(false);
    EXPECT_LT(french, german - 60) << "no moves to list in France";
    EXPECT_LT(midway, german - 5) << "on its way with the spring";
    EXPECT_GT(midway, french + 5);
}

// While Apple's reports are read, the spinner stands 8 from its text; a failure's parts stand 10
// apart.
TEST_F(ReviewDetailsTest, TheVisibilityPlaceholderSpacesEachRowByItsKind) {
    const TrackedApp app = addApp("a", "Alpha");
    makeModel();
    VisibilityCard card(model().impact(), model().portfolio(), model().schedule(), app);
    stage().setVisibilityLoading(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(card.blockRow().spacing(), 8) << "reading";
    stage().setVisibilityLoading(false);
    stage().setVisibilityError("The network is down.");
    QCoreApplication::processEvents();
    EXPECT_EQ(card.blockRow().spacing(), 10) << "failed";
}

// A count whose direction is drawn as an arrow is read with its direction in words.
TEST(CountsWithArrows, AreReadWithTheirDirection) {
    MovementStat movement(4, 2, false);
    QAccessibleInterface* moved = QAccessible::queryAccessibleInterface(&movement);
    EXPECT_EQ(moved->childCount(), 0) << "one element";
    EXPECT_EQ(moved->text(QAccessible::Name), "4 up, 2 down, moved since the last check");

    RanksTileFace face;
    face.body = RanksTileFace::Body::counts;
    face.higher = 3;
    face.lower = 0;
    face.top10 = "None in the top 10";
    RanksTileView ranks(face, nullptr);
    const QString name = QAccessible::queryAccessibleInterface(&ranks)->text(QAccessible::Name);
    EXPECT_TRUE(name.startsWith("Keyword ranks, 3 higher, 0 lower, ")) << name.toStdString();
}

} // namespace
} // namespace lumo::testing
