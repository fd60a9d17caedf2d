/*
 * Checks how the trend chart picks its day range, y scale, release mark and price markers, all as
 * pure calls on small made-up inputs. Times are offsets from one fixed now, so no expectation
 * depends on the clock. Points, an optional release and price events go into dayRange, and the
 * range it returns is then handed to priceMarkers, which drops events outside it; a marker test
 * therefore has to compute the range first.
 */
#include "app/model/overview/TrendChartMarks.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

constexpr double day = TrendChartMarks::day;
constexpr double now = 1'750'000'000;

TrendPoint point(double at, int64_t top10 = 0) {
    return {at, top10, 1};
}

// The name doubles as the purchase id, so two events called Pro belong to one product. The day
// text and the timestamp are set separately, and nothing here checks that they agree.
PriceChangeEvent priceChange(const std::string& name, const std::string& dayText, double at) {
    PriceChangeEvent event;
    event.purchaseID = name;
    event.name = name;
    event.day = dayText;
    event.changedAt = at;
    return event;
}

Release releaseAt(double liveAt) {
    Release release;
    release.version = "1.4";
    release.liveAt = liveAt;
    release.source = "owner";
    return release;
}

TEST(TrendChartMarks, RangeSpansTwoWeeksEndingADayAfterNow) {
    const TrendChartMarks::Range expected{now - 13 * day, now + day};
    EXPECT_EQ(TrendChartMarks::dayRange({}, std::nullopt, {}, now), expected);
    // One point at now would ask for a start at now - 2 days, but the two-week minimum reaches
    // further back and wins.
    EXPECT_EQ(TrendChartMarks::dayRange({point(now)}, std::nullopt, {}, now), expected);
    // A last point after now moves the end.
    EXPECT_EQ(TrendChartMarks::dayRange({point(now + 3 * day)}, std::nullopt, {}, now).upper, now + 4 * day);
    // Points older than two weeks start the range two days before the first.
    EXPECT_EQ(TrendChartMarks::dayRange({point(now - 40 * day), point(now)}, std::nullopt, {}, now).lower,
              now - 42 * day);
}

TEST(TrendChartMarks, RecentReleaseWidensTheRangeAndIsMarkedWithinSixtyDays) {
    const std::vector points{point(now - 20 * day), point(now)};
    const Release thirtyBefore = releaseAt(now - 50 * day);
    EXPECT_EQ(TrendChartMarks::dayRange(points, thirtyBefore, {}, now).lower, now - 52 * day);
    EXPECT_TRUE(TrendChartMarks::marksRelease(points, thirtyBefore));
    // The sixty days count back from the first point, not from now: 81 - 20 = 61 days, one too
    // many, while the release above is 50 - 20 = 30 days before it.
    EXPECT_FALSE(TrendChartMarks::marksRelease(points, releaseAt(now - 81 * day)));
    // Without points there is no first day to measure from, so even a recent release gets no mark.
    EXPECT_FALSE(TrendChartMarks::marksRelease({}, thirtyBefore));
    // Older than 90 days before the end: the range stays where the points put it.
    EXPECT_EQ(TrendChartMarks::dayRange(points, releaseAt(now - 100 * day), {}, now).lower, now - 22 * day);
}

TEST(TrendChartMarks, YScaleLeavesRoomAboveTheHighestPoint) {
    EXPECT_EQ(TrendChartMarks::yTop({}), 10);
    EXPECT_EQ(TrendChartMarks::yTop({point(now, 8)}), 10);
    // The results fit the highest value plus two with a floor of ten: 8 gives 10 and 9 gives 11.
    EXPECT_EQ(TrendChartMarks::yTop({point(now, 9)}), 11);
}

TEST(TrendChartMarks, OneMarkerPerDayAtItsEarliestChange) {
    // The three events of the first day are out of time order on purpose: the earliest, at +100,
    // is second in the list, so taking the first entry would put the marker at +300.
    const std::vector events{priceChange("Pro", "2025-06-10", now - 5 * day + 300),
                             priceChange("Gems", "2025-06-10", now - 5 * day + 100),
                             priceChange("Coins", "2025-06-10", now - 5 * day + 200),
                             priceChange("Pro", "2025-06-12", now - 3 * day)};
    const auto range = TrendChartMarks::dayRange({point(now)}, std::nullopt, events, now);
    const std::vector<TrendChartMarks::PriceMarker> expected{{now - 5 * day + 100, "Prices · 3 products"},
                                                             {now - 3 * day, "Price · Pro"}};
    EXPECT_EQ(TrendChartMarks::priceMarkers(events, range), expected);
}

TEST(TrendChartMarks, OldPriceChangeNeverWidensTheRangeAndIsMarkedOnlyInsideIt) {
    const std::vector events{priceChange("Pro", "2025-03-01", now - 100 * day)};
    const auto shortRange = TrendChartMarks::dayRange({point(now)}, std::nullopt, events, now);
    EXPECT_EQ(shortRange.lower, now - 13 * day);
    EXPECT_TRUE(TrendChartMarks::priceMarkers(events, shortRange).empty());
    // A trend starting 120 days back puts the lower end at now - 122 days, so the same event at
    // now - 100 days now falls inside and gets its marker.
    const std::vector longTrend{point(now - 120 * day), point(now)};
    const auto longRange = TrendChartMarks::dayRange(longTrend, std::nullopt, events, now);
    EXPECT_EQ(TrendChartMarks::priceMarkers(events, longRange).size(), 1u);
}

TEST(TrendChartMarks, ReleaseLabelNamesTheVersionAndItsLiveDay) {
    Release estimated = releaseAt(now);
    estimated.source = "sales";
    // The expected text reuses liveLabel, so the test does not depend on how a date is written.
    EXPECT_EQ(TrendChartMarks::releaseLabel(estimated), "1.4 live · " + estimated.liveLabel());
    EXPECT_TRUE(estimated.liveLabel().starts_with("about "));
}

} // namespace
} // namespace lumo
