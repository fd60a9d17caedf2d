#include "base/LumoError.h"
#include "fakes/ManualClock.h"
#include "research/AdviceSummary.h"
#include "research/KeywordAdvice.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace lumo;

namespace {

using Verdict = KeywordAdvice::Verdict;

using lumo::testing::day;
constexpr double start = 1'700'000'000;

// A check `daysAgo` days before the newest one.
KeywordCheck check(std::optional<int64_t> rank, double daysAgo = 0, int64_t difficulty = 50) {
    return {"term", "us", start - daysAgo * day, rank, 100, 30, difficulty, {}, std::nullopt};
}

// Checks newest first, one per entry of `ranks`, `spacing` days apart.
std::vector<KeywordCheck> weekly(const std::vector<std::optional<int64_t>>& ranks, double spacing = 7,
                                 int64_t difficulty = 50) {
    std::vector<KeywordCheck> checks;
    for (std::size_t i = 0; i < ranks.size(); ++i)
        checks.push_back(check(ranks[i], spacing * i, difficulty));
    return checks;
}

} // namespace

TEST(KeywordTrend, ClassifiesTheLastTwoChecksAndCountsRuns) {
    const std::optional<int64_t> none;
    struct Case {
        std::vector<KeywordCheck> checks;
        KeywordTrend trend;
        std::string label;
    } cases[] = {
        {{}, KeywordTrend::tooEarly(0), "not checked yet"},
        {weekly({7}), KeywordTrend::tooEarly(1), "1 check so far"},
        {weekly({9, none}), KeywordTrend::newlyRanked(9), "new in the results"},
        {weekly({none, 14}), KeywordTrend::lost(14), "dropped out"},
        {weekly({10, 12}), KeywordTrend::improving(10, 2), "up 2 places"},
        {weekly({12, 10}), KeywordTrend::slipping(12, 2), "down 2 places"},
        {weekly({11, 12}), KeywordTrend::steady(11, 2, 1), "steady 1 week"},
        {weekly({12, 11}), KeywordTrend::steady(12, 2, 1), "steady 1 week"},
        // Each neighbour within one place: the run holds all four although the ends differ by 3.
        {weekly({20, 21, 22, 23}), KeywordTrend::steady(20, 4, 3), "steady 3 weeks"},
        {weekly({20, 21, 40}), KeywordTrend::steady(20, 2, 1), "steady 1 week"},
        {weekly({20, 21, none, 21}), KeywordTrend::steady(20, 2, 1), "steady 1 week"},
        {weekly({30, 30}, 6), KeywordTrend::steady(30, 2, 0), "steady for 2 checks"},
        {weekly({30, 30, 30}, 6.5), KeywordTrend::steady(30, 3, 1), "steady 1 week"}, // 13 days
        {weekly({none, none}), KeywordTrend::notRanked(2, 1), "not in top 200 for 2 checks"},
        {weekly({none, none, none, 5}), KeywordTrend::notRanked(3, 2), "not in top 200 for 3 checks"},
        {weekly({none, none, none}), KeywordTrend::notRanked(3, 2), "not in top 200 for 3 checks"},
    };
    for (const auto& c : cases) {
        const KeywordTrend trend = KeywordTrend::of(c.checks);
        EXPECT_EQ(trend, c.trend) << c.label;
        EXPECT_EQ(trend.text(), c.label);
    }
}

TEST(KeywordTrend, WeeksRoundTowardMinusInfinityAndRunsNeverGoNegative) {
    EXPECT_EQ(KeywordTrend::weeksBetween(check(1, 13.9), check(1)), 1);
    EXPECT_EQ(KeywordTrend::weeksBetween(check(1), check(1, 1)), -1);
    // Checks given out of time order still give a run of at least 0 weeks.
    std::vector<KeywordCheck> reversed = {check(5, 14), check(5)};
    EXPECT_EQ(KeywordTrend::of(reversed), KeywordTrend::steady(5, 2, 0));
}

TEST(KeywordAdvice, VerdictAndReasonFollowTheTrend) {
    const std::optional<int64_t> none;
    struct Case {
        std::vector<KeywordCheck> checks;
        int64_t popularity;
        std::optional<bool> uses;
        Verdict verdict;
        std::string reason;
    } cases[] = {
        {{}, 30, true, Verdict::watch, "Not checked yet. Lumo checks it at the next weekly check."},
        {weekly({4}), 30, true, Verdict::watch,
         "Only one check so far. A trend needs at least two weekly checks."},
        {weekly({none}), 30, std::nullopt, Verdict::watch,
         "Only one check so far. A trend needs at least two weekly checks."},
        {weekly({8, none}), 10, true, Verdict::keep, "Entered the results at #8 since the previous check."},
        {weekly({none, 8}), 10, true, Verdict::watch,
         "Was #8, not in the top 200 at the latest check. Watch the next check before replacing it."},
        {weekly({9, 15}), 10, true, Verdict::keep, "Rising: up 6 places to #9 since the previous check."},
        // Slipping beyond 50 with few searches: replace only once the checks are not young.
        {weekly({60, 40}), 10, true, Verdict::watch,
         "Slipped 20 places to #60 since the previous check. One more check will show if it's a trend."},
        {weekly({60, 40, 40}), 10, true, Verdict::replace,
         "Slipped 20 places to #60 and few people search it."},
        {weekly({60, 40, 40}), 25, true, Verdict::watch,
         "Slipped 20 places to #60 since the previous check. One more check will show if it's a trend."},
        {weekly({50, 20, 20}), 10, true, Verdict::watch,
         "Slipped 30 places to #50 since the previous check. One more check will show if it's a trend."},
        {weekly({50, 50, 50}), 10, true, Verdict::keep, "Holding at about #50 for 2 weeks."},
        {weekly({40, 40}, 3), 10, true, Verdict::keep, "Holding at about #40 across 2 checks."},
        {weekly({51, 51, 51}), 10, true, Verdict::replace,
         "Stuck around #51 for 2 weeks and few people search it."},
        {weekly({80, 81, 80}, 10.5), 12, true, Verdict::replace,
         "Stuck around #80 for 3 weeks and few people search it."},
        {weekly({80, 81, 80}, 10.5), 40, true, Verdict::watch,
         "Holding around #80 for 3 weeks; it's outside the top 50, so it brings few visitors yet."},
        {weekly({80, 80}, 14), 10, true, Verdict::watch,
         "Holding around #80 for 2 weeks; it's outside the top 50, so it brings few visitors yet."},
        {weekly({80, 80, 80}, 3), 10, true, Verdict::watch,
         "Holding around #80 across 3 checks; it's outside the top 50, so it brings few visitors yet."},
        {weekly({none, none}), 10, true, Verdict::watch,
         "Not in the top 200 for 2 checks over 1 week. Lumo decides after 3 checks over 2+ weeks."},
        {weekly({none, none}, 21), 10, true, Verdict::watch,
         "Not in the top 200 for 2 checks over 3 weeks. Lumo decides after 3 checks over 2+ weeks."},
        {weekly({none, none, none}, 2), 10, true, Verdict::watch,
         "Not in the top 200 for 3 checks. Lumo decides after 3 checks over 2+ weeks."},
        {weekly({none, none, none}), 24, true, Verdict::replace,
         "Not in the top 200 for 3 checks over 2 weeks and few people search it."},
        {weekly({none, none, none}, 7, 70), 30, true, Verdict::replace,
         "Not in the top 200 for 3 checks over 2 weeks, and the top 10 are strong apps that are hard to "
         "pass."},
        {weekly({none, none, none}, 7, 69), 30, true, Verdict::watch,
         "Not in the top 200 for 3 checks over 2 weeks, but people search it (popularity 30). Putting it in "
         "the "
         "name or subtitle helps most."},
        // The try rule comes before every trend rule.
        {weekly({none, none, none}, 7, 70), 30, false, Verdict::try_,
         "Worth trying: people search it (popularity 30) and your listing doesn't use these words yet."},
        {{},
         30,
         false,
         Verdict::try_,
         "Worth trying: people search it (popularity 30) and your listing doesn't use these words yet."},
        {weekly({11, 11}), 25, false, Verdict::try_,
         "Worth trying: people search it (popularity 25) and your listing doesn't use these words yet."},
        {weekly({10, 10}), 25, false, Verdict::keep, "Holding at about #10 for 1 week."},
        {weekly({none}), 24, false, Verdict::watch,
         "Only one check so far. A trend needs at least two weekly checks."},
        {weekly({none}), 90, std::nullopt, Verdict::watch,
         "Only one check so far. A trend needs at least two weekly checks."},
    };
    for (const auto& c : cases) {
        const KeywordAdvice advice = KeywordAdvice::make(c.checks, c.popularity, c.uses);
        EXPECT_EQ(advice.verdict, c.verdict) << c.reason;
        EXPECT_EQ(advice.reason, c.reason);
        EXPECT_EQ(advice.trend, KeywordTrend::of(c.checks)) << c.reason;
    }
}

TEST(KeywordAdvice, VerdictWordsAndSummary) {
    for (const auto& [verdict, word] :
         {std::pair{Verdict::keep, "keep"}, std::pair{Verdict::replace, "replace"},
          std::pair{Verdict::try_, "try"}, std::pair{Verdict::watch, "watch"}}) {
        EXPECT_EQ(KeywordAdvice::verdictToJSON(verdict), nlohmann::json(word));
        EXPECT_EQ(KeywordAdvice::verdictFromJSON(nlohmann::json(word)), verdict);
    }
    EXPECT_THROW(KeywordAdvice::verdictFromJSON("Keep"), LumoError);
    EXPECT_THROW(KeywordAdvice::verdictFromJSON(3), LumoError);

    EXPECT_EQ(AdviceSummary::tally({}), AdviceSummary{});
    EXPECT_EQ(AdviceSummary::tally({Verdict::watch, Verdict::try_, Verdict::watch, Verdict::keep}),
              (AdviceSummary{1, 0, 1, 2}));
}

namespace {

int64_t nextAdviceID = 1;

KeywordStatus status(const std::string& term, int64_t popularity, const std::string& country = "de") {
    TrackedKeyword keyword;
    keyword.id = nextAdviceID++;
    keyword.appID = "app";
    keyword.country = country;
    keyword.term = term;
    keyword.idea = term;
    KeywordCheck latest = check(std::nullopt);
    latest.popularity = popularity;
    return {keyword, std::nullopt, {latest}};
}

KeywordAdvice verdict(Verdict verdict) {
    return {verdict, KeywordTrend::tooEarly(0), "reason " + KeywordAdvice::verdictText(verdict)};
}

ListingText listing(const std::string& keywords, std::optional<std::string> subtitle = std::nullopt) {
    ListingText text;
    text.locale = "de-DE";
    text.name = "Schlaf App";
    text.subtitle = std::move(subtitle);
    text.keywords = keywords;
    return text;
}

} // namespace

TEST(KeywordAdvice, SwapTakesTheLeastSearchedFailingTermOutForTheMostSearchedPromisingOne) {
    const auto beta = status("beta", 5);
    const auto gamma = status("gamma", 8);
    const auto wecker = status("wecker", 40);
    const auto ruhe = status("ruhe", 60);
    const auto elsewhere = status("nacht", 90, "at");
    const std::vector<KeywordStatus> statuses = {ruhe, gamma, beta, wecker, elsewhere};
    const std::map<int64_t, KeywordAdvice> advice = {{beta.keyword.id, verdict(Verdict::replace)},
                                                     {gamma.keyword.id, verdict(Verdict::replace)},
                                                     {wecker.keyword.id, verdict(Verdict::try_)},
                                                     {ruhe.keyword.id, verdict(Verdict::try_)},
                                                     {elsewhere.keyword.id, verdict(Verdict::try_)}};
    const auto suggestion = KeywordAdvice::swap(statuses, advice, listing("alpha, beta ,gamma"));
    ASSERT_TRUE(suggestion);
    EXPECT_EQ(suggestion->remove, beta);
    EXPECT_EQ(suggestion->add, ruhe) << "the most searched try term of the same country";
    EXPECT_EQ(suggestion->removeReason, "reason replace");
    EXPECT_EQ(suggestion->addReason, "reason try");

    EXPECT_FALSE(KeywordAdvice::swap(statuses, advice, std::nullopt));
    ListingText noField = listing("");
    noField.keywords.reset();
    EXPECT_FALSE(KeywordAdvice::swap(statuses, advice, noField));
}

TEST(KeywordAdvice, SwapSkipsTermsThatDoNotFitOrAreAlreadyUsed) {
    const auto beta = status("beta", 5);
    const auto longTerm = status(std::string(90, 'x'), 70);
    const auto shortTerm = status("ruhe", 30);
    const std::map<int64_t, KeywordAdvice> advice = {{beta.keyword.id, verdict(Verdict::replace)},
                                                     {longTerm.keyword.id, verdict(Verdict::try_)},
                                                     {shortTerm.keyword.id, verdict(Verdict::try_)}};
    // alpha + 90 + gamma with commas is 102 characters: the long term is passed over.
    auto suggestion = KeywordAdvice::swap({beta, longTerm, shortTerm}, advice, listing("alpha, beta ,gamma"));
    ASSERT_TRUE(suggestion);
    EXPECT_EQ(suggestion->add, shortTerm);

    // The failing term also in the subtitle is never proposed for removal, though a try term fits.
    EXPECT_FALSE(KeywordAdvice::swap({beta, shortTerm}, advice, listing("alpha,beta", "Beta Nacht")));
    EXPECT_TRUE(KeywordAdvice::swap({beta, shortTerm}, advice, listing("alpha,beta", "Nacht")));
    // The only try term already in the keyword field: nothing to swap in.
    EXPECT_FALSE(KeywordAdvice::swap({beta, shortTerm}, advice, listing("beta,ruhe")));
    // A failing term that is not in the keyword field cannot be taken out.
    EXPECT_FALSE(KeywordAdvice::swap({beta, shortTerm}, advice, listing("alpha")));
    // Terms without advice, or inactive ones, are never swapped.
    KeywordStatus inactive = beta;
    inactive.keyword.active = false;
    EXPECT_FALSE(KeywordAdvice::swap({inactive, shortTerm}, advice, listing("beta")));
    EXPECT_FALSE(KeywordAdvice::swap({beta, shortTerm}, {}, listing("beta")));
}
