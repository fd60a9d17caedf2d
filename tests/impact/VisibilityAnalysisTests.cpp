/*
 * Runs VisibilityImpact::analyze on rows held in memory, with no store involved. The helpers make
 * rows for a live day of 2025-03-10, and the tests follow what analyze derives from them: the
 * after days, a baseline of matching length that skips spikes, the narrowing to reported days,
 * then daily averages for the total and the countries. The last test checks the small rate and
 * comparison functions on their own.
 */
#include "base/UTCDays.h"
#include "impact/VisibilityImpact.h"

#include <gtest/gtest.h>

using namespace lumo;

namespace visibility_analysis_tests {

using Kind = VisibilityImpact::DayTotals::Kind;

std::string day(const std::string& from, int64_t offset) {
    return UTCDays::adding(from, offset).value();
}

VisibilityRow seen(const std::string& date, const std::string& territory, int64_t impressions,
                   const std::string& source = "App Store search", int64_t pageViews = 0,
                   int64_t firstDownloads = 0) {
    return {date, territory, source, impressions, 0, pageViews, 0, firstDownloads, 0};
}

// Page views from a web referrer are what the spike check adds up; rows made by seen() with the
// default source do not count towards it.
VisibilityRow outside(const std::string& date, int64_t pageViews, const std::string& territory = "US") {
    return {date, territory, "Web referrer", 0, 0, pageViews, 0, 0, 0};
}

// Ten impressions a day in the US on every day of the range.
std::vector<VisibilityRow> steadyRows(const std::string& first, const std::string& last) {
    std::vector<VisibilityRow> rows;
    // Dates in year-month-day form sort as text in calendar order, so comparing strings is enough
    // to stop after the last day, which is included.
    for (std::string d = first; d <= last; d = day(d, 1))
        rows.push_back(seen(d, "US", 10));
    return rows;
}

// Reports through 03-17 leave exactly seven full days after the live day. Optional limits such as
// cutoffDay stay unset unless a test adds them.
VisibilityImpact::Inputs inputs(std::vector<VisibilityRow> rows, std::string through = "2025-03-17") {
    VisibilityImpact::Inputs in;
    in.version = "2.1";
    in.liveDate = "2025-03-10";
    in.rows = std::move(rows);
    in.reportedThrough = std::move(through);
    return in;
}

// Using [] for a day missing from the series inserts the enum's zero value instead of failing, so
// a kind read this way means something only for days the series holds.
std::map<std::string, Kind> kinds(const VisibilityImpact& impact) {
    std::map<std::string, Kind> map;
    for (const auto& d : impact.daily)
        map[d.date] = d.kind;
    return map;
}


TEST(VisibilityAnalysis, WindowsOfFullDaysAroundTheLiveDay) {
    const auto impact = VisibilityImpact::analyze(inputs(steadyRows("2025-01-01", "2025-03-17")));
    ASSERT_TRUE(impact);
    EXPECT_EQ(impact->afterDays.front(), "2025-03-11");
    EXPECT_EQ(impact->afterDays.size(), 7u);
    // The baseline is as long as the after period, here seven days ending the day before the live
    // day. The daily series reaches further, 28 days back to 02-10, which is why 03-02 is present
    // as other.
    EXPECT_EQ(impact->beforeDays.front(), "2025-03-03");
    EXPECT_EQ(impact->beforeDays.back(), "2025-03-09");
    EXPECT_EQ(impact->days, 7);
    EXPECT_EQ(impact->daily.front().date, "2025-02-10");
    EXPECT_EQ(impact->daily.back().date, "2025-03-17");
    EXPECT_EQ(kinds(*impact)["2025-03-10"], Kind::live);
    EXPECT_EQ(kinds(*impact)["2025-03-02"], Kind::other);
    EXPECT_EQ(impact->before, (VisibilityImpact::Totals{10, 10, 0, 0}));
    EXPECT_EQ(impact->downloadDays, 7);
    EXPECT_EQ(impact->source, VisibilityImpact::Source::apple());

    auto cut = inputs(steadyRows("2025-01-01", "2025-03-17"));
    // The cutoff day is itself left out, so 03-11 to 03-14 remain and the baseline shrinks to the
    // same four days.
    cut.cutoffDay = "2025-03-15";
    const auto cutShort = VisibilityImpact::analyze(cut);
    EXPECT_EQ(cutShort->afterDays,
              (std::vector<std::string>{"2025-03-11", "2025-03-12", "2025-03-13", "2025-03-14"}));
    EXPECT_EQ(cutShort->beforeDays.front(), "2025-03-06");

    // A baseline limit of 0 is treated as 1, so at least the day before the live day is
    // considered.
    for (const int64_t baseline : {0, 1}) {
        auto in = inputs(steadyRows("2025-01-01", "2025-03-17"));
        in.baselineDays = baseline;
        EXPECT_EQ(VisibilityImpact::analyze(in)->beforeDays, std::vector<std::string>{"2025-03-09"});
    }
    EXPECT_TRUE(VisibilityImpact::analyze(inputs({}, "2025-03-17")).value().countries.empty());
    auto unread = inputs({});
    unread.liveDate = "soon";
    EXPECT_FALSE(VisibilityImpact::analyze(unread));

    const auto notYet =
        VisibilityImpact::analyze(inputs(steadyRows("2025-03-01", "2025-03-10"), "2025-03-09"));
    EXPECT_EQ(notYet->days, 0);
    EXPECT_TRUE(notYet->beforeDays.empty());
    EXPECT_EQ(notYet->daily.back().date, "2025-03-09") << "the series still runs to the last reported day";
}

TEST(VisibilityAnalysis, BeforeDaysWithSpikesOfOutsidePageViewsAreLeftOut) {
    // Candidates 03-09 .. 03-06 with outside page views 0, 0, 5 and 40: usual 2.5, so 40 is unusual.
    auto in =
        inputs({outside("2025-03-08", 5), outside("2025-03-07", 40, "US"), outside("2025-03-07", 30, "DE"),
                outside("2025-03-07", 20, "FR"), outside("2025-03-07", 1, "GB"), outside("2025-03-09", 0)},
               "2025-03-17");
    // Only four candidate days are allowed. Page views are summed over territories, so 03-07 has
    // 40 + 30 + 20 + 1 = 91, and the usual value is the median of 0, 0, 5 and 91, which is 2.5.
    // The spike names its three largest countries, so GB is missing.
    in.baselineDays = 4;
    auto impact = VisibilityImpact::analyze(in);
    ASSERT_TRUE(impact);
    ASSERT_EQ(impact->excludedDays.size(), 1u);
    EXPECT_EQ(impact->excludedDays[0],
              (VisibilityImpact::SpikeDay{"2025-03-07", 91, 2.5, {"US", "DE", "FR"}}));
    EXPECT_EQ(impact->beforeDays, (std::vector<std::string>{"2025-03-06", "2025-03-08", "2025-03-09"}));
    EXPECT_EQ(impact->afterDays.size(), 3u) << "the after window is cut to the accepted days";
    EXPECT_EQ(kinds(*impact)["2025-03-07"], Kind::excluded);

    // Below 20 a day is usual whatever the usual is; with a usual of 1 or less, 20 or more is unusual.
    in.rows = {outside("2025-03-09", 19), outside("2025-03-08", 20)};
    // Six candidates run from 03-04 to 03-09, and four of them are zero, so the median is 0. The
    // 19 stays and the 20 goes. The limit stops the walk there, so no earlier day replaces the
    // spike and five remain.
    in.baselineDays = 6; // usual 0
    impact = VisibilityImpact::analyze(in);
    EXPECT_EQ(impact->beforeDays, (std::vector<std::string>{"2025-03-04", "2025-03-05", "2025-03-06",
                                                            "2025-03-07", "2025-03-09"}));
    ASSERT_EQ(impact->excludedDays.size(), 1u);
    EXPECT_EQ(impact->excludedDays[0].date, "2025-03-08");
}

TEST(VisibilityAnalysis, ReportedDaysNarrowTheWindowsAndDropOlderSpikes) {
    // Target 2: 03-09 accepted, 03-08 unusual, 03-07 (no rows) accepted; engagement reported 03-09 only.
    auto in = inputs({outside("2025-03-08", 25), seen("2025-03-09", "US", 10)}, "2025-03-12");
    // Narrowing comes after the baseline is chosen. 03-07 was accepted to reach two days but has
    // no report, so it falls back to other, and the average divides by 03-09 alone.
    in.engagementDays = std::set<std::string>{"2025-03-09", "2025-03-11", "2025-03-12"};
    const auto impact = VisibilityImpact::analyze(in);
    ASSERT_TRUE(impact);
    EXPECT_EQ(impact->beforeDays, std::vector<std::string>{"2025-03-09"});
    EXPECT_TRUE(impact->excludedDays.empty()) << "03-08 lies before the engagement before window";
    EXPECT_EQ(kinds(*impact)["2025-03-08"], Kind::other);
    EXPECT_EQ(kinds(*impact)["2025-03-07"], Kind::other);
    EXPECT_EQ(impact->days, 2);
    EXPECT_EQ(impact->before.impressions, 10) << "divided by the one reported day";

    // An empty set differs from an unset one: it says that no day was reported, so the averages
    // must come out as 0 and not divide by zero.
    in.engagementDays = std::set<std::string>{};
    const auto none = VisibilityImpact::analyze(in);
    EXPECT_EQ(none->days, 0);
    EXPECT_EQ(none->before.impressions, 0);
}

TEST(VisibilityAnalysis, CountriesAreComparedWhereReportsCoverThem) {
    std::vector<VisibilityRow> rows = steadyRows("2025-03-01", "2025-03-17");
    for (const std::string d : {"2025-03-11", "2025-03-12"})
        rows.push_back(seen(d, "JP", 7));
    rows.push_back(seen("2025-03-11", "IT", 0, "App Store search", 0, 4)); // only first downloads
    rows.push_back(seen("2025-03-11", "ES", 0));                           // nothing at all
    rows.push_back(seen("2025-03-05", "SE", 7));
    rows.push_back(seen("2025-03-05", "FR", 7));
    auto in = inputs(rows);
    in.newLanguageCountries = {"JP"};
    // One reported day on each side is enough for the US to be comparable. JP has days only after
    // the live day, so its missing earlier figures do not count as a measured zero.
    in.engagementTerritoryDays = VisibilityImpact::TerritoryDays{{"JP", {"2025-03-11", "2025-03-12"}},
                                                                 {"US", {"2025-03-05", "2025-03-11"}}};
    auto impact = VisibilityImpact::analyze(in);
    ASSERT_TRUE(impact);
    std::vector<std::string> order;
    for (const auto& c : impact->countries)
        order.push_back(c.territory);
    // More impressions come first. SE and FR have equal figures, and SE, whose row was added
    // first, stays ahead although its code sorts later. IT has no impressions but its downloads
    // keep it, while ES has neither and is gone.
    EXPECT_EQ(order, (std::vector<std::string>{"US", "JP", "SE", "FR", "IT"}));
    const CountryVisibility& jp = impact->countries[1];
    EXPECT_TRUE(jp.newLanguage);
    EXPECT_FALSE(jp.discoveryBefore);
    EXPECT_TRUE(jp.discoveryAfter);
    EXPECT_FALSE(jp.discoveryComparable);
    EXPECT_DOUBLE_EQ(jp.after.impressions, 2.0) << "14 over the 7 reported days";
    EXPECT_TRUE(impact->countries[0].discoveryComparable);
    EXPECT_TRUE(impact->countries[0].downloadsComparable) << "no downloads map: judged by the window";

    in.engagementTerritoryDays.reset();
    impact = VisibilityImpact::analyze(in);
    EXPECT_TRUE(impact->countries[1].discoveryBefore) << "judged by the window alone";
    EXPECT_TRUE(impact->countries[1].newlyShown());
}

TEST(VisibilityAnalysis, ACombinedReleaseStartsTheWindowEarlier) {
    auto in = inputs(steadyRows("2025-01-01", "2025-03-17"));
    // The baseline must end before the earlier of the two releases, while the after period still
    // starts behind the later one. The days between belong to neither side.
    in.combinedWith = VisibilityImpact::CombinedRelease{"2.0", "2025-03-05"};
    const auto impact = VisibilityImpact::analyze(in);
    ASSERT_TRUE(impact);
    EXPECT_EQ(impact->beforeDays.back(), "2025-03-04");
    EXPECT_EQ(impact->afterDays.front(), "2025-03-11");
    auto map = kinds(*impact);
    EXPECT_EQ(map["2025-03-05"], Kind::live);
    EXPECT_EQ(map["2025-03-10"], Kind::live);
    for (const std::string d : {"2025-03-06", "2025-03-07", "2025-03-08", "2025-03-09"})
        EXPECT_EQ(map[d], Kind::other);
}

TEST(VisibilityAnalysis, TotalsRatesAndChanges) {
    EXPECT_EQ(VisibilityImpact::relativeChange(0, 5), std::nullopt);
    EXPECT_DOUBLE_EQ(*VisibilityImpact::relativeChange(10, 12), 0.2);
    EXPECT_DOUBLE_EQ(*VisibilityImpact::relativeChange(10, 7), -0.3);
    // Each rate is missing when its divisor is zero: impressions for openRate, page views for
    // downloadRate. With both present, 30 page views over 200 impressions give 0.15.
    EXPECT_EQ((VisibilityImpact::Totals{0, 0, 5, 1}.openRate()), std::nullopt);
    EXPECT_EQ((VisibilityImpact::Totals{5, 0, 0, 1}.downloadRate()), std::nullopt);
    EXPECT_DOUBLE_EQ(*(VisibilityImpact::Totals{200, 0, 30, 0}.openRate()), 0.15);
    CountryVisibility country;
    country.before.impressions = 12.5;
    country.after.impressions = 12.0;
    EXPECT_DOUBLE_EQ(country.impressionsDelta(), -0.5);
    EXPECT_NE(VisibilityImpact::Source::vantor(std::nullopt), VisibilityImpact::Source::vantor("t"));
    EXPECT_EQ(VisibilityImpact::Source::vantor(std::nullopt), VisibilityImpact::Source::vantor(std::nullopt));
    EXPECT_NE(VisibilityImpact::Source::vantor(std::nullopt), VisibilityImpact::Source::apple());
}

} // namespace visibility_analysis_tests
