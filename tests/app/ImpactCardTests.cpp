/*
 * Checks the sales impact card: where the chart's settle label stands, what the card says in each
 * state of the model, how its country table folds, and how the daily series is read. Two builders
 * make an impact of a chosen size, so the card tests can hand the model a finished one. Those
 * tests change the model, call refresh() themselves and then read the widgets. The last test
 * leaves the card out and goes through the store, where settle() has to run after each load before
 * its result is read.
 */
#include "ModelFixture.h"
#include "app/model/AppModel.h"
#include "app/ui/charts/ChartPainter.h"
#include "app/ui/charts/ChartView.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/overview/CountryBars.h"
#include "app/ui/overview/DownloadsChart.h"
#include "app/ui/overview/ImpactCard.h"
#include "base/UTCDays.h"

#include <QPushButton>

namespace lumo::testing {
namespace {

CountryImpact impactCardRow(const std::string& code, int64_t before, int64_t after) {
    CountryImpact row;
    row.country = code;
    row.downloadsBefore = before;
    row.downloadsAfter = after;
    return row;
}

// Rows come from a list of eleven codes, so `countries` may be 11 at most. Downloads before rise
// by one a row from 30 while those after stay at 40: US goes from 30 to 40, and an eleventh row,
// NL, stands at 40 on both sides.
ReleaseImpact impactCardRelease(size_t countries) {
    ReleaseImpact impact;
    impact.version = "2.1";
    impact.liveDate = "2026-03-10";
    impact.days = 7;
    // Seven days before the live date. The daily series starts at the first entry here, so this
    // date also decides how many days the last test counts.
    impact.beforeDays = {"2026-03-03"};
    static const char* codes[] = {"US", "DE", "FR", "IT", "ES", "GB", "JP", "BR", "CA", "AU", "NL"};
    for (size_t i = 0; i < countries; ++i)
        impact.countries.push_back(impactCardRow(codes[i], 30 + static_cast<int64_t>(i), 40));
    return impact;
}

class ImpactCardTest : public ModelFixture {};

TEST(DownloadsChart, TheSettleLabelStandsWhereItFitsWhole) {
    constexpr double day = 86'400;
    const double first = 1'740'787'200; // 2025-03-01
    std::vector<ImpactLists::DayDownloads> days;
    // 28 days before going live and 25 after: the band of the settle still to come is 3 days wide.
    for (int i = 0; i < 53; ++i)
        days.push_back({first + i * day, 40 + i % 7, i >= 28, false});
    // Day 28 counted from 0 is the first one marked as after, so the live line and the bars' split
    // fall on the same day.
    const double liveDay = first + 28 * day;
    ChartView view;
    view.resize(560, 180);
    view.setChart(DownloadsChart::chartDescription(days, "2.1", liveDay, 25));
    const QRectF box(QPointF(0, 0), QSizeF(view.size()));
    const QRectF plot = ChartPainter::plotArea(box, view.chart());
    const std::vector<QRectF> labels = ChartPainter::bandLabelBoxes(box, view.chart());
    // An assertion rather than an expectation: the lines below read labels[0].
    ASSERT_EQ(labels.size(), 1U);
    EXPECT_TRUE(box.contains(labels[0])) << "cut at the edge";
    EXPECT_LE(labels[0].bottom(), plot.top()) << "under the bars";
}

TEST_F(ImpactCardTest, StatesFollowTheVendorNumberTheImpactAndTheLoad) {
    makeModel();
    ImpactCard card(model());
    card.refresh();
    EXPECT_EQ(card.findChild<QPushButton*>()->text(), "Add vendor number…");
    EXPECT_TRUE(card.findChild<QPushButton*>()->isVisibleTo(&card));

    model().setVendorNumber("8");
    model().setImpactLoading(true);
    // The status is set while loading is still on and must stay hidden until loading ends; only
    // then does "Read 3 days" replace the reading text.
    model().setSalesStatus("Read 3 days");
    card.refresh();
    EXPECT_EQ(card.waitingText().text(), "Reading sales reports…");
    model().setImpactLoading(false);
    card.refresh();
    EXPECT_EQ(card.waitingText().text(), "Read 3 days");

    model().setImpact(impactCardRelease(2));
    // An impact without daily figures is a state of its own: the summary still shows, and the
    // chart gives way to the reason, with a dash put before it.
    model().setImpactDaily({{}, "No sales reports to draw yet"});
    card.refresh();
    EXPECT_TRUE(card.summary().text().startsWith("First downloads in the 7 days since 2.1 went live"));
    EXPECT_FALSE(card.chart().showsChart());
    EXPECT_EQ(card.chart().missingLabel().text(), "— No sales reports to draw yet");
}

TEST_F(ImpactCardTest, ShowAllKeepsItsChoiceAcrossModelChanges) {
    makeModel();
    model().setVendorNumber("8");
    model().setImpact(impactCardRelease(9));
    ImpactCard card(model());
    card.refresh();
    EXPECT_EQ(card.everyCountry().rowCount(), 8u);
    EXPECT_EQ(card.showAllButton().text(), "All 9 countries");
    card.showAllButton().click();
    EXPECT_EQ(card.everyCountry().rowCount(), 9u);
    EXPECT_EQ(card.showAllButton().text(), "Show fewer");

    // What is kept is the choice to show all, not the nine rows it gave: with eleven countries all
    // eleven appear.
    model().setImpact(impactCardRelease(11));
    card.refresh();
    EXPECT_EQ(card.everyCountry().rowCount(), 11u);

    // A reload empties the impact before the card's queued refresh: a press in between is kept.
    model().setImpact(std::nullopt);
    // The table was unfolded, so this press folds it although the model holds no impact at that
    // moment. The next refresh therefore shows 8 of the 11 rows.
    card.showAllButton().click();
    model().setImpact(impactCardRelease(11));
    card.refresh();
    EXPECT_EQ(card.everyCountry().rowCount(), 8u);
    EXPECT_EQ(card.showAllButton().text(), "All 11 countries");
}

TEST_F(ImpactCardTest, DailySeriesIsReadWithTheImpactOrSaysWhatIsMissing) {
    const TrackedApp app = addApp("a", "Alpha");
    makeModel();
    model().start();
    settle();
    model().setSelectedAppID(app.id);
    settle();
    model().setVendorNumber("8");
    model().setImpact(impactCardRelease(1));
    model().loadImpactCard();
    settle();
    EXPECT_TRUE(model().impactDaily().days.empty());
    EXPECT_EQ(model().impactDaily().missing,
              "Lumo doesn't know this app's SKU yet, which sales reports are keyed by");

    // The SKU and the sales day go straight into the store, so only another loadImpactCard() can
    // bring them to the model. The day is saved under vendor number 8, the one the model was given
    // above.
    server->setAppSetting(app.id, "sku", "alpha", 0);
    SalesRow row;
    row.date = "2026-03-11";
    row.sku = "alpha";
    row.productType = "1";
    row.units = 6;
    row.country = "US";
    server->saveSalesDay("8", "2026-03-11", {row});
    model().loadImpactCard();
    settle();
    const auto& days = model().impactDaily().days;
    EXPECT_FALSE(model().impactDaily().missing);
    // March 3 to 9 are the seven days before, March 10 to 16 the seven after. Only one sales day
    // is stored, so the series has an entry for days without sales too.
    ASSERT_EQ(days.size(), 14u) << "the before days from the first one, and seven after";
    EXPECT_EQ(days.front().day, *UTCDays::parse("2026-03-03"));
    // Index 8 is March 11, eight days after March 3 and the second day of the release.
    EXPECT_EQ(days[8].downloads, 6);
    EXPECT_TRUE(days[8].after);
}

} // namespace
} // namespace lumo::testing
