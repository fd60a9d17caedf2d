/*
 * Checks how keyword ranks from before a release are compared with those after it. The helpers
 * build checks at offsets from midnight of the live day and wrap them into keyword statuses.
 * RankImpact::measure turns a release, such statuses and the current time into moves, and the top
 * lists, the summary sentence and the days since the release are read from its result. The time is
 * passed in as an argument, so the expected values hold whenever the tests run.
 */
#include "fakes/ManualClock.h"
#include "research/RankImpact.h"

#include <gtest/gtest.h>

using namespace lumo;
using Move = RankImpact::Move;

namespace {

using lumo::testing::day;
// Tuesday 14 November 2023, 00:00 UTC (the tests run in UTC).
constexpr double liveDay = 1'699'920'000;

// Term and country stay empty here; the tests tell keywords apart by the id that status() sets.
KeywordCheck checkAt(double at, std::optional<int64_t> rank, int64_t popularity = 20) {
    return {"", "", at, rank, 100, popularity, 50, {}, std::nullopt};
}

// An inactive status stands for a keyword that is no longer tracked, which measure must leave out
// altogether.
KeywordStatus status(int64_t id, std::vector<KeywordCheck> recent, bool active = true) {
    KeywordStatus result;
    result.keyword.id = id;
    result.keyword.term = "term" + std::to_string(id);
    result.keyword.idea = result.keyword.term;
    result.keyword.country = "us";
    result.keyword.active = active;
    result.recent = std::move(recent);
    return result;
}

// A keyword ranked `before` the day before the release and `after` two days after it.
KeywordStatus moved(int64_t id, std::optional<int64_t> before, std::optional<int64_t> after,
                    int64_t popularity = 20) {
    // The newer check comes first. Other tests list checks oldest first or mixed and still expect
    // the latest one to count, so measure must not rely on this order.
    return status(
        id, {checkAt(liveDay + 2 * day, after, popularity), checkAt(liveDay - day, before, popularity)});
}

// Builds a move directly, without measure, for testing kind() and gain() on their own.
Move move(std::optional<int64_t> before, std::optional<int64_t> after) {
    return {1, "t", "t", std::nullopt, "us", 0, before, after};
}

std::vector<int64_t> ids(const std::vector<Move>& moves) {
    std::vector<int64_t> result;
    for (const Move& each : moves)
        result.push_back(each.keywordID);
    return result;
}

// Live at 00:10, so the release moment and the start of its day differ. The day decides which
// checks count, while daysAfter() runs from the moment itself.
const Release measuredRelease{1, "app", "2.1", liveDay + 600, "store", std::nullopt};
// A month after the release: every check of these tests is in the past.
constexpr double measuredNow = liveDay + 30 * day;

} // namespace

TEST(RankImpact, KindsAndGainsOfMoves) {
    // A gain is positive when the rank number falls: 12 to 10 is 2. One place is still steady
    // although its gain is 1; a move needs two. Entering the results at 5 counts as 50 and leaving
    // them from 5 as -50, since there is no second rank to subtract.
    const std::tuple<std::optional<int64_t>, std::optional<int64_t>, Move::Kind, int64_t> cases[] = {
        {std::nullopt, std::nullopt, Move::Kind::unranked, 0},
        {std::nullopt, 5, Move::Kind::newlyRanked, 50},
        {5, std::nullopt, Move::Kind::lost, -50},
        {12, 11, Move::Kind::steady, 1},
        {12, 10, Move::Kind::up, 2},
        {10, 12, Move::Kind::down, -2},
    };
    for (const auto& [before, after, kind, gain] : cases) {
        EXPECT_EQ(move(before, after).kind(), kind);
        EXPECT_EQ(move(before, after).gain(), gain);
    }
}

TEST(RankImpact, OnlyChecksOutsideTheLiveDayMeasure) {
    // Keyword 6 probes the edges of the live day. Its check at 23:50 the evening before gives the
    // old rank 8, the one at 23:59 on the live day is ignored despite its rank 1, and the one at
    // 23:59 a day later gives the new rank 7.
    const std::vector<KeywordStatus> statuses = {
        moved(1, 30, 20),
        status(2, {checkAt(liveDay + 3600, 4), checkAt(liveDay + 100, 5)}),        // live day only
        status(3, {checkAt(liveDay + 5 * day, 4), checkAt(liveDay + 3 * day, 5)}), // after only
        moved(4, 3, 3, 90),
        status(5, {checkAt(liveDay + 2 * day, 1), checkAt(liveDay - day, 9)}, false), // dropped
        status(6, {checkAt(liveDay - 600, 8), checkAt(liveDay + day + 86'340, 7),
                   checkAt(liveDay + day - 60, 1)}),
    };
    const RankImpact impact = RankImpact::measure(measuredRelease, statuses, measuredNow);

    EXPECT_EQ(ids(impact.moves), (std::vector<int64_t>{1, 4, 6}));
    // Keywords 2 and 3 lack a usable check on at least one side. The inactive keyword 5 is not
    // counted here either.
    EXPECT_EQ(impact.unmeasured, 2);
    EXPECT_EQ(impact.moves[2].before, 8);
    EXPECT_EQ(impact.moves[2].after, 7);
    EXPECT_EQ(impact.moves[1].popularity, 90);
    // The latest check before the live day over the measured keywords: 600 seconds before midnight
    // beats the full day of keywords 1 and 4.
    EXPECT_EQ(impact.beforeChecked, liveDay - 600);
    EXPECT_EQ(impact.afterChecked, liveDay + 2 * day);
    EXPECT_EQ(impact.daysAfter(), 1); // 1 day and 23 hours
}

TEST(RankImpact, ChecksDatedAfterTomorrowNeitherCountNorMoveTheRanks) {
    // Noon two days after the live day: tomorrow ends at the start of the fourth day after it.
    const double now = liveDay + 2.5 * day;
    // The first second that no longer counts. One second earlier, the check still sets the rank to
    // 12 and daysAfter() to 3, because 4 days less 601 seconds is rounded down.
    const double pastTomorrow = liveDay + 4 * day;
    const KeywordCheck before = checkAt(liveDay - day, 30);
    const KeywordCheck after = checkAt(liveDay + 2 * day, 20);
    const struct {
        const char* what;
        std::vector<KeywordCheck> checks;
        std::optional<int64_t> afterRank; // none: the keyword is not measured
        std::optional<int64_t> daysAfter;
    } cases[] = {
        {"a check at 1e15 beside normal ones", {before, after, checkAt(1e15, 3)}, 20, 1},
        {"a check on 9999-12-31", {before, checkAt(253'402'214'400, 3), after}, 20, 1},
        {"only future checks since the release", {before, checkAt(1e15, 3)}, std::nullopt, std::nullopt},
        {"a check at the last second of tomorrow", {before, after, checkAt(pastTomorrow - 1, 12)}, 12, 3},
        {"a check at the first second after tomorrow", {before, after, checkAt(pastTomorrow, 12)}, 20, 1},
    };
    for (const auto& c : cases) {
        const RankImpact impact = RankImpact::measure(measuredRelease, {status(1, c.checks)}, now);
        EXPECT_EQ(impact.daysAfter(), c.daysAfter) << c.what;
        // With nothing but future checks after the release, the keyword has no new rank. It must
        // be counted as unmeasured rather than reported as lost.
        if (!c.afterRank) {
            EXPECT_TRUE(impact.moves.empty()) << c.what;
            EXPECT_EQ(impact.unmeasured, 1) << c.what;
            continue;
        }
        ASSERT_EQ(impact.moves.size(), 1u) << c.what;
        EXPECT_EQ(impact.moves[0].after, c.afterRank) << c.what;
        EXPECT_EQ(impact.moves[0].before, 30) << c.what;
    }
}

TEST(RankImpact, GainsAndDropsAreOrderedByPlacesThenPopularity) {
    const RankImpact impact =
        RankImpact::measure(measuredRelease,
                            {moved(1, std::nullopt, 5, 10), moved(2, 70, 10, 10), moved(3, 20, 10, 10),
                             moved(4, 20, 10, 80), moved(5, 10, 40, 10), moved(6, 4, std::nullopt, 10),
                             moved(7, 9, 9, 10), moved(8, std::nullopt, std::nullopt, 10)},
                            measuredNow);

    // The gains are 60 for keyword 2, 50 for the newly ranked keyword 1 and 10 for both 4 and 3,
    // where popularity 80 goes before 10.
    EXPECT_EQ(ids(impact.topGains(4)), (std::vector<int64_t>{2, 1, 4, 3}));
    EXPECT_EQ(ids(impact.topGains(1)), (std::vector<int64_t>{2}));
    // Dropping out from rank 4 counts as -50 and so comes before the fall from 10 to 40, which is
    // -30. Only two keywords dropped, so the list is shorter than the limit.
    EXPECT_EQ(ids(impact.topDrops(4)), (std::vector<int64_t>{6, 5}));
    EXPECT_EQ(ids(impact.steady()), (std::vector<int64_t>{7}));
    EXPECT_EQ(impact.moves.size(), 8u);
    // Now in the top 10 are keywords 1, 2, 3, 4 and 7; before, they were 5, 6 and 7. Rank 10
    // itself is included.
    EXPECT_EQ(impact.summary(), "Since 2.1, 4 keywords rank higher and 2 lower; 5 in the top 10 (was 3).");
}

TEST(RankImpact, SummarySentences) {
    EXPECT_EQ(RankImpact::measure(measuredRelease, {}, measuredNow).summary(),
              "None of the 0 keywords Lumo tracks reached the top 200 search results, before or since 2.1.");
    EXPECT_EQ(
        RankImpact::measure(measuredRelease, {moved(1, std::nullopt, std::nullopt)}, measuredNow).summary(),
        "None of the 1 keywords Lumo tracks reached the top 200 search results, before or since 2.1.");
    EXPECT_EQ(RankImpact::measure(measuredRelease, {moved(1, 40, 41)}, measuredNow).summary(),
              "Keyword ranks held steady since 2.1.");
    // Neither 40 nor 30 is in the top 10, so the sentence ends without that part.
    EXPECT_EQ(RankImpact::measure(measuredRelease, {moved(1, 40, 30)}, measuredNow).summary(),
              "Since 2.1, 1 keyword rank higher and 0 lower.");
    const RankImpact none = RankImpact::measure(measuredRelease, {}, measuredNow);
    EXPECT_EQ(none.beforeChecked, std::nullopt);
    EXPECT_EQ(none.daysAfter(), std::nullopt);
}
