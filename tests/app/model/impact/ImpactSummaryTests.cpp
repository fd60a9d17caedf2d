// The update-impact summary's texts and tiles: from the release's analysis, from the daily sales
// reports without one, the keyword-ranks tile and its sparkline.
#include "app/model/impact/ImpactSummary.h"
#include "app/ui/impact/ImpactSpark.h"
#include "store/KeywordStatus.h"

#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

// The version has to equal the analysis's version for the summary to use that analysis. Noon UTC
// is still Mar 4 from UTC−12 to UTC+11, which keeps "live Mar 4" steady across those time zones.
Release summaryRelease() {
    Release release;
    release.version = "2.4";
    release.liveAt = 1741089600; // 2025-03-04 12:00 UTC
    return release;
}

// One number sets the days of the analysis and both download periods, so a test picks an early or
// a settled release with a single argument.
VisibilityImpact summaryAnalysis(int64_t days) {
    VisibilityImpact analysis;
    analysis.version = "2.4";
    analysis.days = days;
    analysis.beforeDays = {"2025-03-01", "2025-03-03"};
    analysis.afterDays = {"2025-03-12", "2025-03-18"};
    analysis.reportedThrough = "2025-03-20";
    // These are averages per day. The third figure goes from 20 to 20.4, a rise of 2 %, and the
    // fourth, first downloads, from 3 to 4, which over 7 days makes totals of 21 and 28.
    analysis.before = {200, 100, 20, 3};
    analysis.after = {300, 150, 20.4, 4};
    analysis.downloadDays = days;
    analysis.downloadBaselineDays = days;
    return analysis;
}

// Holds everything the summary is computed from, with defaults for a release that has no data yet.
// A test changes single members and calls summary() again; earlier changes stay in force, so the
// order of the steps within a test matters.
struct SummaryInputs {
    std::vector<KeywordStatus> statuses;
    std::vector<TrendPoint> trend;
    std::optional<VisibilityImpact> visibility;
    std::optional<ReleaseImpact> sales;
    bool loading = false;
    std::optional<std::string> error;
    Release release = summaryRelease();
    // Thirty days after going live, later than the last reported day of the analysis, Mar 20.
    double now = summaryRelease().liveAt + 30 * 86400;

    ImpactSummary summary() const {
        // The braces fill the input by position, so this order has to follow the order of its
        // members.
        return ImpactSummary::of({release, statuses, now, trend, visibility, sales, loading, error},
                                 "Focus: Deep");
    }
};

TEST(ImpactSummary, TheReleaseAnalysisGivesPerDayTilesAndNamesItsSource) {
    SummaryInputs in;
    in.visibility = summaryAnalysis(7);
    auto summary = in.summary();
    EXPECT_EQ(summary.title, "What 2.4 did");
    EXPECT_EQ(summary.live, "live Mar 4");
    EXPECT_EQ(summary.sourceLine, "Mar 12–18 vs Mar 1–3 · per day · Apple, through Mar 20");
    EXPECT_FALSE(summary.early);
    ASSERT_EQ(summary.tiles.size(), 3u);
    const auto& seen = summary.tiles[0];
    EXPECT_EQ(seen.value, "300");
    EXPECT_EQ(seen.was, "was 200");
    // From 200 to 300 is a rise of 50 %, which earns the good tone once the release is no longer
    // early.
    EXPECT_EQ(seen.change, (ReviewTexts::ChangeLabel{"▲ 50%", Tone::good}));
    EXPECT_EQ(seen.changeColor(), ColorToken::goodText);
    // A 2 % change still has a label but is too small to take a colour.
    EXPECT_EQ(summary.tiles[1].change->tone, Tone::none); // page views up 2 %
    // 21 first downloads over 7 days against 28: judged.
    const auto& downloads = summary.tiles[2];
    // Downloads are shown as totals over the period, 4 × 7 = 28, while the other tiles show
    // figures per day.
    EXPECT_EQ(downloads.value, "28");
    EXPECT_EQ(downloads.unit, "in 7 days");
    EXPECT_EQ(downloads.wasLine(), "was 21");
    EXPECT_EQ(downloads.bars, (MetricTileFace::Bars{21, 28, false}));

    in.visibility->source = VisibilityImpact::Source::vantor(std::nullopt);
    EXPECT_EQ(in.summary().sourceLine, "Mar 12–18 vs Mar 1–3 · per day · Vantor, through Mar 20");
    // Having a cached time is enough to call the report saved; the time itself doesn't appear in
    // the line.
    in.visibility->cachedAt = 1;
    EXPECT_EQ(in.summary().sourceLine,
              "Mar 12–18 vs Mar 1–3 · per day · Saved Vantor report, through Mar 20");
}

TEST(ImpactSummary, EarlyMissingBaselineAndMissingDownloadsStayNeutral) {
    SummaryInputs in;
    // Three days count as early. The first tile has the same 50 % rise as in the test above, but
    // its colour and bars stay neutral.
    in.visibility = summaryAnalysis(3);
    // Lowers the totals to 2 × 3 = 6 before and 4 × 3 = 12 after, 18 together, against the 49 that
    // were enough to judge.
    in.visibility->before.firstDownloads = 2;
    auto summary = in.summary();
    EXPECT_TRUE(summary.early);
    EXPECT_EQ(summary.tiles[0].changeColor(), ColorToken::secondaryText);
    EXPECT_EQ(summary.tiles[0].barsTone(), Tone::none);
    // 6 + 12 first downloads: too few, shown grey with a note.
    EXPECT_EQ(summary.tiles[2].wasLine(), "was 6 · too few to judge");
    EXPECT_EQ(summary.tiles[2].change->tone, Tone::none);

    // A full week this time, so what is missing below comes from the absent reports and not from
    // the release being early.
    in.visibility = summaryAnalysis(7);
    in.visibility->beforeDays.clear();
    in.visibility->downloadDays = 0;
    summary = in.summary();
    EXPECT_EQ(summary.tiles[0].was, "No baseline reports");
    // Without baseline days there is nothing to compare with, so this tile has no bars at all; the
    // downloads tile keeps its bars and sets both to 0.
    EXPECT_EQ(summary.tiles[0].bars, std::nullopt);
    EXPECT_EQ(summary.tiles[2].value, "—");
    EXPECT_EQ(summary.tiles[2].unit, "");
    EXPECT_EQ(summary.tiles[2].wasLine(), "Waiting for reports · too few to judge");
    EXPECT_EQ(summary.tiles[2].bars, (MetricTileFace::Bars{0, 0, false}));
}

TEST(ImpactSummary, WithoutTheReleaseAnalysisTheSalesReportsAndAWaitingLineStandIn) {
    SummaryInputs in;
    in.visibility = summaryAnalysis(7);
    // An analysis of another version is ignored, which leaves two tiles: a waiting line and the
    // sales reports, themselves empty here.
    in.visibility->version = "2.3";
    auto summary = in.summary();
    EXPECT_EQ(summary.sourceLine, std::nullopt);
    ASSERT_EQ(summary.tiles.size(), 2u);
    EXPECT_EQ(summary.tiles[0].value, "—");
    EXPECT_EQ(summary.tiles[0].was, "Apple hasn't reported a day since 2.4 yet");
    EXPECT_EQ(summary.tiles[1].was, "No sales reports yet");
    EXPECT_NE(summary.headline.tag, "Checking");
    // Loading changes the waiting line and is what turns the headline's tag to "Checking"; before
    // it the tag must be something else.
    in.loading = true;
    EXPECT_EQ(in.summary().tiles[0].was, "Reading Apple's reports…");
    EXPECT_EQ(in.summary().headline.tag, "Checking");
    // Loading is still true here, so the error message takes precedence over the reading line.
    in.error = "Apple refused the request.";
    EXPECT_EQ(in.summary().tiles[0].was, "Apple refused the request.");

    // An analysis of 2.3 that says it was combined with 2.4 counts for 2.4 too. All three tiles
    // return even though loading and error are still set.
    in.visibility->combinedWith = VisibilityImpact::CombinedRelease{"2.4", "2025-03-04"};
    EXPECT_EQ(in.summary().tiles.size(), 3u);
}

TEST(ImpactSummary, RanksTileCountsMovesAndJudgesTheTop10ByTwo) {
    RankImpact ranks;
    // No moves at all means no check has been compared yet, which is worded differently from
    // keywords that were checked and not found.
    EXPECT_EQ(RanksTileFace::of(ranks, "2.4").caption, "Needs a weekly check after 2.4 went live");
    // Leaves idea, term and country unset, since the tile counts ranks and doesn't name keywords.
    const auto move = [](std::optional<int64_t> before, std::optional<int64_t> after) {
        RankImpact::Move m;
        m.before = before;
        m.after = after;
        return m;
    };
    ranks.moves = {move(std::nullopt, std::nullopt), move(std::nullopt, std::nullopt)};
    EXPECT_EQ(RanksTileFace::of(ranks, "2.4").headline, "Not found");
    EXPECT_EQ(RanksTileFace::of(ranks, "2.4").caption, "in the top 200 for any of 2 keywords");
    // Higher are 30 to 5, 40 to 9 and the newly found 7; lower is 8 to 12. One place is not a
    // move, so 4 to 5 is steady like 3 to 3. The last was found neither before nor after, and the
    // counts add up to seven: 3 + 1 + 2 + 1.
    ranks.moves = {move(30, 5), move(40, 9), move(std::nullopt, 7),           move(3, 3),
                   move(4, 5),  move(8, 12), move(std::nullopt, std::nullopt)};
    const auto face = RanksTileFace::of(ranks, "2.4");
    EXPECT_EQ(face.higher, 3);
    EXPECT_EQ(face.lower, 1);
    EXPECT_EQ(face.secondaryCounts, "2 steady · 1 not in the top 200");
    // 3 before in the top 10 (3, 4, 8), 5 after (5, 9, 7, 3, 5): up by two.
    EXPECT_EQ(face.top10, "Top 10: 5");
    EXPECT_EQ(face.top10Tone, Tone::good);
}

TEST(ImpactSummary, SparkSplitsLocalCheckDaysAtTheLiveDayAndNeedsATop10Day) {
    const double live = 1000000;
    // Each point holds a time and then the number of keywords in the top 10. With that number at 0
    // on both days there is no curve to draw, so no spark comes back.
    EXPECT_EQ(ImpactSparkPoints::of({{live - 86400, 0, 3}, {live, 0, 3}}, live), std::nullopt);
    const auto spark = ImpactSparkPoints::of(
        {{live - 2 * 86400, 2, 3}, {live - 1, 4, 3}, {live, 3, 3}, {live + 7 * 86400, 9, 3}}, live);
    ASSERT_TRUE(spark);
    // A check at the live second itself belongs to the days after; the one a second earlier
    // belongs to the days before.
    EXPECT_EQ(spark->liveIndex, 2u);
    // The two days before have 2 and 4 keywords in the top 10, so their mean is 3.
    EXPECT_EQ(spark->mean(ImpactSparkPoints::Kind::before), 3.0);
    // Both ends of a span are indexes of points and both are included: 2 is the live day, 3 the
    // last check.
    EXPECT_EQ(spark->span(ImpactSparkPoints::Kind::after), (std::pair<std::size_t, std::size_t>{2, 3}));
    EXPECT_DOUBLE_EQ(ImpactSpark::figure(*spark).top(), 1.08 * 9) << "the highest day 8 % below the top";
    EXPECT_TRUE(ImpactSpark::figure(*spark).smooth) << "one curve through the days, not segments";
    const auto single = ImpactSparkPoints::of({{live - 1, 0, 3}, {live, 1, 3}}, live);
    ASSERT_TRUE(single);
    // One day on a side is not enough for a span, though it is enough for the spark to exist.
    EXPECT_EQ(single->span(ImpactSparkPoints::Kind::before), std::nullopt);
    EXPECT_DOUBLE_EQ(ImpactSpark::figure(*single).top(), 1.08);
}

} // namespace
} // namespace lumo::testing
