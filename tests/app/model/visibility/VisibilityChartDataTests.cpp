// The visibility chart's numbers: the scale top at its bounds, the split bars and their opacities,
// the content chosen per measure, the averages and the settle note.
#include "app/model/visibility/VisibilityChartData.h"

#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

using ChartDayKind = VisibilityImpact::DayTotals::Kind;
using ChartMeasure = VisibilityChartData::Measure;

// Page views are derived by integer division, so 100 impressions give 10 page views and anything
// under 10 gives 0. The search share is part of the impressions, not an addition to them.
VisibilityImpact::DayTotals visibilityDay(std::string date, int64_t impressions, ChartDayKind kind,
                                     int64_t search = 0) {
    VisibilityImpact::DayTotals day;
    day.date = std::move(date);
    day.impressions = impressions;
    day.searchImpressions = search;
    day.pageViews = impressions / 10;
    day.kind = kind;
    return day;
}

// The top is 1.15 times the highest impressions of the days not excluded, with that highest value
// taken as at least 4. So 4 or no days at all give 4.6, 5 gives 5.75, and 200 beside an excluded
// 500 gives 230.
TEST(VisibilityChartData, ScaleTopLeavesOutSpikesAndHasAFloor) {
    const struct {
        std::vector<VisibilityImpact::DayTotals> daily;
        double top;
    } cases[] = {
        {{}, 4.6},
        {{visibilityDay("2025-03-01", 4, ChartDayKind::before)}, 4.6},
        {{visibilityDay("2025-03-01", 5, ChartDayKind::before)}, 5.75},
        {{visibilityDay("2025-03-01", 200, ChartDayKind::after),
          visibilityDay("2025-03-02", 500, ChartDayKind::excluded)},
         230},
        {{visibilityDay("2025-03-01", 500, ChartDayKind::excluded)}, 4.6},
        // A day that does not read still counts in the scale.
        {{visibilityDay("March", 40, ChartDayKind::before)}, 46},
    };
    for (const auto& c : cases) {
        VisibilityImpact analysis;
        analysis.daily = c.daily;
        EXPECT_DOUBLE_EQ(VisibilityChartData(analysis, ChartMeasure::impressions).scaleTop(), c.top);
    }
}

// Impressions give two bars a day, search first and the remainder after it, so that together they
// reach the day's total. Page views give a single bar.
TEST(VisibilityChartData, ImpressionBarsSplitSearchUnderTheRest) {
    VisibilityImpact analysis;
    const VisibilityChartData data(analysis, ChartMeasure::impressions);
    // Of 100 impressions 30 came from search, which leaves 100 - 30 = 70 for the second bar.
    const auto bars = data.dayBars(visibilityDay("2025-03-01", 100, ChartDayKind::before, 30));
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].part, "Search");
    EXPECT_EQ(bars[0].value, 30);
    EXPECT_EQ(bars[1].value, 70);
    // The day is placed at midnight UTC, in seconds since 1970.
    EXPECT_DOUBLE_EQ(bars[0].day, 1'740'787'200);
    EXPECT_DOUBLE_EQ(VisibilityChartData::barOpacity(bars[0]), 0.45);
    EXPECT_DOUBLE_EQ(VisibilityChartData::barOpacity(bars[1]), 0.25);
    // The opacity depends on both the part and the side of the release: the part other than search
    // is 0.25 before and 0.2 after.
    EXPECT_DOUBLE_EQ(VisibilityChartData::barOpacity({0, "Other", 1, ChartDayKind::after}), 0.2);
    // February has no 30th, so the date doesn't read and the day gets no bars, although such a day
    // still counts towards scaleTop.
    EXPECT_TRUE(data.dayBars(visibilityDay("2025-02-30", 100, ChartDayKind::before)).empty());
    const auto pages = VisibilityChartData(analysis, ChartMeasure::pageViews)
                           .dayBars(visibilityDay("2025-03-01", 100, ChartDayKind::after, 30));
    ASSERT_EQ(pages.size(), 1u);
    // The helper's 100 / 10 page views; the 30 search impressions passed in play no part in this
    // measure.
    EXPECT_EQ(pages[0].value, 10);
    EXPECT_DOUBLE_EQ(VisibilityChartData::barOpacity(pages[0]), 0.38);
}

// The analysis is changed step by step and each check builds on the state before it, so the order
// of the lines matters.
TEST(VisibilityChartData, ContentFollowsMeasureAndWindows) {
    VisibilityImpact analysis;
    analysis.beforeDays = {"2025-03-01"};
    analysis.afterDays = {"2025-03-09"};
    // Downloads have day counts of their own, apart from the date lists that the discovery
    // measures use.
    analysis.downloadDays = 1;
    analysis.downloadBaselineDays = 1;
    using Content = VisibilityChartData::Content;
    EXPECT_EQ(VisibilityChartData(analysis, ChartMeasure::downloads).content(), Content::comparison);
    // Downloads from the sales reports are told in a sentence, while impressions of the same
    // analysis keep their comparison.
    analysis.downloadsFromSales = true;
    EXPECT_EQ(VisibilityChartData(analysis, ChartMeasure::downloads).content(), Content::downloadsSentence);
    EXPECT_EQ(VisibilityChartData(analysis, ChartMeasure::impressions).content(), Content::comparison);
    // Without days before the release there is nothing to compare, and no daily numbers have been
    // set yet either.
    analysis.beforeDays.clear();
    EXPECT_EQ(VisibilityChartData(analysis, ChartMeasure::impressions).content(), Content::none);
    // Daily numbers are enough for the daily chart, even though the list of days before is still
    // empty.
    analysis.daily = {visibilityDay("2025-03-09", 3, ChartDayKind::after)};
    EXPECT_EQ(VisibilityChartData(analysis, ChartMeasure::impressions).content(), Content::daily);
}

// The excluded 900 belongs to neither side, so the average after is (2 + 4) / 2 = 3. The average
// before is a real 0 from one day; a percentage can't be worked out from it, so the change is put
// in words and still counts as good.
TEST(VisibilityChartData, AveragesAndChangeComeFromTheDaysOfEachSide) {
    VisibilityImpact analysis;
    analysis.daily = {
        visibilityDay("2025-03-01", 0, ChartDayKind::before), visibilityDay("2025-03-02", 900, ChartDayKind::excluded),
        visibilityDay("2025-03-03", 2, ChartDayKind::after), visibilityDay("2025-03-04", 4, ChartDayKind::after)};
    const VisibilityChartData data(analysis, ChartMeasure::impressions);
    EXPECT_DOUBLE_EQ(data.averageBefore, 0);
    EXPECT_DOUBLE_EQ(data.averageAfter, 3);
    EXPECT_EQ(data.change.text, "up from 0");
    EXPECT_EQ(data.change.tone, Tone::good);
}

// The note lasts until the daily numbers reach 28 days after the live date. March 1 plus 28 days
// is March 29: data up to the 28th still shows the note, data for the 29th ends it.
TEST(VisibilityChartData, SettleNoteUntilFourWeeksAfterGoingLive) {
    VisibilityImpact analysis;
    analysis.liveDate = "2025-03-01";
    analysis.daily = {visibilityDay("2025-03-28", 1, ChartDayKind::after)};
    const auto note = VisibilityChartData(analysis, ChartMeasure::impressions).settleNote();
    ASSERT_TRUE(note);
    EXPECT_NE(note->find("comes around Mar 29;"), std::string::npos) << *note;
    analysis.daily = {visibilityDay("2025-03-29", 1, ChartDayKind::after)};
    EXPECT_FALSE(VisibilityChartData(analysis, ChartMeasure::impressions).settleNote());
    // A live date that doesn't read gives no end to count towards, so there is no note even with
    // early data.
    analysis.liveDate = "soon";
    analysis.daily = {visibilityDay("2025-03-02", 1, ChartDayKind::after)};
    EXPECT_FALSE(VisibilityChartData(analysis, ChartMeasure::impressions).settleNote());
}

} // namespace
} // namespace lumo::testing
