/*
 * Checks the comparison of downloads and sales before and after a release. The helpers build
 * report rows around the release day 2024-05-10; compute() gets the version, that day, the rows,
 * the app, the last day to count and the longest window allowed. Both sides cover the same number
 * of days, limited by the days since the release and the usable days before it. The median of the
 * candidate days tells which of them are too unusual to use.
 */
#include "base/UTCDays.h"
#include "pricing/ReleaseImpact.h"

#include <gtest/gtest.h>

using namespace lumo;

namespace release_impact_tests {

// Type 1 counts as a download, unlike the 7 and IA1 used further down. Proceeds are 0, so these
// rows add no sales.
SalesRow download(const std::string& date, int64_t units, const std::string& country = "US",
                  const std::string& type = "1") {
    return {date, country, "app", std::nullopt, "111", type, units, 0, "USD", "2.0"};
}

std::string day(const std::string& from, int64_t offset) {
    return UTCDays::adding(from, offset).value();
}

// Downloads per day before 2024-05-10, newest first (index 0 is 05-09).
std::vector<SalesRow> before(const std::vector<int64_t>& newestFirst) {
    std::vector<SalesRow> rows;
    // Index i lies i + 1 days before the release, so index 4 is 05-05. A count of 0 adds no row: a
    // day without downloads is one missing from the rows.
    for (std::size_t i = 0; i < newestFirst.size(); ++i)
        if (newestFirst[i] > 0)
            rows.push_back(download(day("2024-05-10", -static_cast<int64_t>(i) - 1), newestFirst[i]));
    return rows;
}


TEST(ReleaseImpact, WindowsFollowTheDaysAvailableAndTheUsualDay) {
    // Forty days before are more than the 28 allowed, so the three days from 05-10 to 05-12 set
    // the length of both sides.
    std::vector<SalesRow> rows = before(std::vector<int64_t>(40, 2));
    for (int i = 0; i < 3; ++i)
        rows.push_back(download(day("2024-05-10", i), 5));
    rows.push_back(download("2024-05-13", 100)); // past the last day
    const auto impact = ReleaseImpact::compute("2.1", "2024-05-10", rows, "app", "2024-05-12", 28);
    ASSERT_TRUE(impact);
    EXPECT_EQ(impact->days, 3);
    EXPECT_EQ(impact->beforeDays, (std::vector<std::string>{"2024-05-07", "2024-05-08", "2024-05-09"}));
    EXPECT_EQ(impact->downloadsBefore(), 6);
    EXPECT_EQ(impact->downloadsAfter(), 15);
    // (15 − 6) ÷ 6: the change is a share of the total before.
    EXPECT_DOUBLE_EQ(*impact->downloadsChange(), 1.5);
    EXPECT_EQ(impact->usualDay, 2.0);

    // The release day itself is the first day after, so a last day equal to it is enough for a
    // result.
    const auto sameDay = ReleaseImpact::compute("2.1", "2024-05-10", rows, "app", "2024-05-10", 28);
    ASSERT_TRUE(sameDay);
    EXPECT_EQ(sameDay->days, 1);
    EXPECT_EQ(sameDay->downloadsAfter(), 5);
    EXPECT_FALSE(ReleaseImpact::compute("2.1", "2024-05-10", rows, "app", "2024-05-09", 28))
        << "last day before";
    EXPECT_FALSE(ReleaseImpact::compute("2.1", "2024-05-10", rows, "app", "2024-05-12", 0)) << "no window";
    // A release date that can't be read gives no result.
    EXPECT_FALSE(ReleaseImpact::compute("2.1", "May 10", rows, "app", "2024-05-12", 28));
}

TEST(ReleaseImpact, UnusualBeforeDaysAreLeftOutAndReported) {
    // Ratio and size both matter. 40 is 16 times 2.5 and stands out, but at less than 4 times 11
    // it doesn't. 9 is 18 times 0.5 and still passes, while 10 doesn't.
    EXPECT_TRUE(ReleaseImpact::isUnusualDay(40, 2.5));
    EXPECT_FALSE(ReleaseImpact::isUnusualDay(40, 11));
    EXPECT_TRUE(ReleaseImpact::isUnusualDay(10, 0.5));
    EXPECT_FALSE(ReleaseImpact::isUnusualDay(9, 0.5));

    // 05-09: 2, 05-08: 3, 05-07: 40, 05-06: 2 -> usual 2.5, so 40 is left out.
    std::vector<SalesRow> rows = before({2, 3, 40, 2, 2});
    for (int i = 0; i < 7; ++i)
        rows.push_back(download(day("2024-05-10", i), 2));
    // Seven days after are available and four allowed, but one of the four candidates goes, so
    // three days remain on each side. 05-05 isn't drawn in as a replacement, since the candidates
    // end with the window.
    const auto impact = ReleaseImpact::compute("2.1", "2024-05-10", rows, "app", "2024-05-16", 4);
    ASSERT_TRUE(impact);
    EXPECT_EQ(impact->usualDay, 2.5) << "the median of the four candidates 2, 3, 40, 2";
    EXPECT_EQ(impact->beforeDays, (std::vector<std::string>{"2024-05-06", "2024-05-08", "2024-05-09"}));
    EXPECT_EQ(impact->excludedDays, (std::vector<ReleaseImpact::ExcludedDay>{{"2024-05-07", 40}}));
    EXPECT_EQ(impact->days, 3);
}

TEST(ReleaseImpact, AnExclusionOlderThanTheBaselineIsDropped) {
    // Days 05-09 (1), 05-08 (30), 05-07 (1): usual 1; 05-08 is left out and lies inside the baseline.
    auto impact = ReleaseImpact::compute("2.1", "2024-05-10", before({1, 30, 1}), "app", "2024-05-12", 3);
    ASSERT_TRUE(impact);
    EXPECT_EQ(impact->excludedDays, (std::vector<ReleaseImpact::ExcludedDay>{{"2024-05-08", 30}}));
    // The oldest candidate is unusual and the candidates run out: it lies before the baseline and goes.
    impact = ReleaseImpact::compute("2.1", "2024-05-10", before({1, 1, 1, 30}), "app", "2024-05-13", 4);
    ASSERT_TRUE(impact);
    // Four days count from 05-10 to 05-13, but the three usable ones before cap both sides.
    EXPECT_EQ(impact->days, 3);
    EXPECT_EQ(impact->beforeDays.front(), "2024-05-07");
    EXPECT_TRUE(impact->excludedDays.empty());
}

TEST(ReleaseImpact, QuietDaysBeforeTheFirstSaleAreNotCandidates) {
    // First sale five days before the release: older candidates neither count in the median nor the window.
    const auto impact =
        ReleaseImpact::compute("2.1", "2024-05-10", before({0, 0, 0, 0, 8}), "app", "2024-05-30", 28);
    ASSERT_TRUE(impact);
    // 21 days after are available, yet the five days back to the first sale set the length. The
    // median of 0, 0, 0, 0 and 8 is 0, and 8 itself is too small to stand out.
    EXPECT_EQ(impact->beforeDays.size(), 5u);
    EXPECT_EQ(impact->beforeDays.front(), "2024-05-05");
    EXPECT_EQ(impact->usualDay, 0.0);
}

TEST(ReleaseImpact, CountriesAddDownloadsAndSalesOfTheApp) {
    std::vector<SalesRow> rows = before({4});
    // Belongs to the app through its parent, although its own SKU is coins. Sales are units ×
    // proceeds, here 3 × 0.7 = 2.1.
    SalesRow coins{"2024-05-09", "GB", "coins", "app", "222", "IA1", 3, 0.7, "GBP", ""};
    rows.push_back(coins);
    // The same sale in EUR adds another 2.1 to GB's sum without conversion, which makes the 4.2
    // below.
    coins.currency = "EUR";
    rows.push_back(coins);
    rows.push_back({"2024-05-10", "DE", "other", std::nullopt, "333", "1", 50, 0, "EUR", ""}); // another app
    rows.push_back(download("2024-05-10", 3, "JP"));
    rows.push_back(download("2024-05-10", 3, "GB", "7")); // an update
    rows.push_back(download("2024-05-10", 4, "US"));
    const auto impact = ReleaseImpact::compute("2.1", "2024-05-10", rows, "app", "2024-05-10", 28);
    ASSERT_TRUE(impact);
    // DE is missing because its one row belongs to another app. Countries are ordered by downloads
    // before and after together: 8, 3 and 0.
    ASSERT_EQ(impact->countries.size(), 3u);
    // No US row has proceeds, so there is no currency to take.
    EXPECT_EQ(impact->countries[0], (CountryImpact{"US", 4, 4, 0, 0, std::nullopt}));
    EXPECT_EQ(impact->countries[1].country, "JP");
    const CountryImpact& gb = impact->countries[2];
    EXPECT_EQ(gb.downloadsBefore + gb.downloadsAfter, 0) << "purchases and updates are no downloads";
    EXPECT_DOUBLE_EQ(gb.salesBefore, 4.2);
    EXPECT_EQ(gb.currency, "GBP") << "the first row with proceeds";
    EXPECT_EQ(impact->countries[1].downloadsBefore, 0) << "a country with downloads only after";
    EXPECT_FALSE(impact->countries[0].hasEnoughDownloads());
    // A change of 0 is not the same as no change known: JP has 0 downloads before, and a share of
    // 0 can't be formed.
    EXPECT_EQ(impact->countries[0].downloadsChange(), 0.0);
    EXPECT_EQ(gb.salesChange(), -1.0) << "nothing sold after";
    EXPECT_EQ(impact->countries[1].downloadsChange(), std::nullopt) << "none before";
}

TEST(ReleaseImpact, EqualTotalsOrderCountriesReverseAlphabetically) {
    // US has 1 + 1 downloads and GB 0 + 2, so the totals tie at 2 and the country code decides.
    const auto impact = ReleaseImpact::compute(
        "2.1", "2024-05-10",
        {download("2024-05-09", 1), download("2024-05-10", 2, "GB"), download("2024-05-10", 1)}, "app",
        "2024-05-10", 1);
    ASSERT_TRUE(impact);
    EXPECT_EQ(impact->countries[0].country, "US");
    EXPECT_EQ(impact->countries[1].country, "GB");
}

} // namespace release_impact_tests
