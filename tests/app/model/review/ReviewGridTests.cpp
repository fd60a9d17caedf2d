// The review step's country grid: metric trends, filters, counts, regions and the detail row.
#include "app/model/review/ReviewGrid.h"

#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

// Checks how country rows become a grid for one metric, one filter and one selected country. Each
// row first gets a trend, or none where nothing can be compared; the trends drive the filter and
// the counts, and the rows that pass are gathered by region. The rows are referred to by their
// index in the input, so the shown list, the regions and the detail row have to be read against
// the same vector.
CountryReview gridRow(const char* code, std::optional<CountryReview::Change> downloads, int64_t up = 0,
                      int64_t down = 0, bool hasRanks = false, std::optional<bool> changed = std::nullopt) {
    CountryReview row;
    row.code = code;
    row.downloads = downloads;
    row.up = up;
    row.down = down;
    row.hasRanks = hasRanks;
    row.changed = changed;
    return row;
}

TEST(ReviewGrid, MetricTrendOfRanksNeedsTwoKeywordsNet) {
    // The net count decides: 3 up and 2 down is only 1, so it stays the same, while 3 up and 1
    // down reaches 2. Without ranks there is no trend, even with 9 keywords up.
    const struct {
        int64_t up, down;
        bool hasRanks;
        std::optional<CountryReview::Trend> trend;
    } cases[] = {
        {3, 2, true, CountryReview::Trend::same},
        {3, 1, true, CountryReview::Trend::up},
        {0, 2, true, CountryReview::Trend::down},
        {9, 0, false, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReviewGrid::metricTrend(gridRow("DE", std::nullopt, c.up, c.down, c.hasRanks),
                                          ReviewMetric::ranks),
                  c.trend);
}

TEST(ReviewGrid, FiltersCountsRegionsAndTheDetailRow) {
    // By downloads FR and DE rise by half, US halves, JP gains just 1% and counts as the same, and
    // ZZ has nothing to compare. ZZ also belongs to no known region.
    const std::vector<CountryReview> rows = {
        gridRow("FR", CountryReview::change(100, 150), 0, 0, true, false),
        gridRow("US", CountryReview::change(100, 50)),
        gridRow("DE", CountryReview::change(100, 150)),
        gridRow("ZZ", std::nullopt, 0, 0, false, false),
        gridRow("JP", CountryReview::change(100, 101)),
    };
    const struct {
        ReviewMetric metric;
        ReviewFilter filter;
        std::optional<std::string> selected;
        std::vector<std::size_t> shown;
        std::vector<std::string> regions;
        std::optional<std::size_t> detail;
    } cases[] = {
        {ReviewMetric::downloads,
         ReviewFilter::all,
         std::nullopt,
         {0, 1, 2, 3, 4},
         {"Europe", "Americas", "Asia-Pacific", "Other"},
         0},
        {ReviewMetric::downloads, ReviewFilter::up, "US", {0, 2}, {"Europe"}, 0},
        {ReviewMetric::downloads, ReviewFilter::up, "DE", {0, 2}, {"Europe"}, 2},
        {ReviewMetric::downloads, ReviewFilter::down, "DE", {1}, {"Americas"}, 1},
        {ReviewMetric::ranks, ReviewFilter::up, "DE", {}, {}, std::nullopt},
        {ReviewMetric::ranks, ReviewFilter::unchanged, "ZZ", {0, 3}, {"Europe", "Other"}, 3},
    };
    for (const auto& c : cases) {
        const auto grid = ReviewGrid::of(rows, c.metric, c.filter, c.selected);
        EXPECT_EQ(grid.shown, c.shown);
        std::vector<std::string> regions;
        // Regions have an order of their own: ZZ comes before JP in the input, yet Other comes
        // last.
        for (const auto& region : grid.regions)
            regions.push_back(region.name);
        EXPECT_EQ(regions, c.regions);
        EXPECT_EQ(grid.detail, c.detail);
    }
    // The counts are up, down, same and without comparison. They cover the five rows even when the
    // filter shows two, so the filter labels don't change as one is picked.
    EXPECT_EQ(ReviewGrid::of(rows, ReviewMetric::downloads, ReviewFilter::up, {}).counts,
              (ReviewGrid::Counts{2, 1, 1, 1}));
    // FR is the only row with ranks, and its 0 up and 0 down count as the same; the other four
    // can't be compared.
    EXPECT_EQ(ReviewGrid::of(rows, ReviewMetric::ranks, ReviewFilter::all, {}).counts,
              (ReviewGrid::Counts{0, 0, 1, 4}));
    EXPECT_EQ(ReviewGrid::of(rows, ReviewMetric::downloads, ReviewFilter::all, {}).regions.front().rows,
              (std::vector<std::size_t>{0, 2}));
}

TEST(ReviewGrid, SentenceSegmentsAndLegend) {
    EXPECT_EQ(ReviewGrid::summarySentence(0, {}, ReviewMetric::seen), "No country numbers yet.");
    // The four counts add up to the 40 countries. The closing sentence about missing comparisons
    // goes away when that count is 0, as in the next check.
    EXPECT_EQ(ReviewGrid::summarySentence(40, {12, 3, 20, 5}, ReviewMetric::downloads),
              "12 better · 3 worse · 20 about the same by downloads. 5 without a comparison.");
    EXPECT_EQ(ReviewGrid::summarySentence(3, {1, 1, 1, 0}, ReviewMetric::opened),
              "1 better · 1 worse · 1 about the same by page opened.");
    EXPECT_EQ(ReviewGrid::filterLabels(0, {}),
              (std::array<std::string, 4>{"All 0", "Better · 0", "Worse · 0", "Not changed"}));
    EXPECT_EQ(ReviewGrid::legendTexts(ReviewMetric::ranks)[0], "More keywords up than down");
    EXPECT_EQ(ReviewGrid::legendTexts(ReviewMetric::seen)[1], "Down");
}

} // namespace
} // namespace lumo::testing
