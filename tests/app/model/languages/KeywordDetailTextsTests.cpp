// The keyword detail's pill, verdict, searched figure, earlier weeks, top apps and rank chart.
#include "app/model/languages/KeywordDetailTexts.h"

#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

// The defaults sit between the bands: popularity 40 is neither rare nor high, and difficulty 50
// alone rules nothing out. A test that passes only a rank therefore gets the middle verdict,
// unless the rank is in the top 10.
KeywordCheck detailCheck(std::optional<int64_t> rank, int64_t popularity = 40, int64_t difficulty = 50) {
    KeywordCheck check;
    check.rank = rank;
    check.popularity = popularity;
    check.difficulty = difficulty;
    return check;
}

// The checks are given newest first, and term and idea differ only in case.
KeywordStatus detailStatus(std::vector<KeywordCheck> recent,
                           std::optional<AdsPopularity> apple = std::nullopt) {
    KeywordStatus status;
    status.keyword.term = "Hund";
    status.keyword.idea = "hund";
    status.recent = std::move(recent);
    status.apple = std::move(apple);
    return status;
}

AdsPopularity week(std::string day, std::optional<int64_t> popularity) {
    AdsPopularity row;
    row.week = std::move(day);
    row.popularity = popularity;
    return row;
}

// The pill is good up to rank 10, okay from 11 to 50 and bad from 51. A check that didn't find the
// app is bad as well, while a keyword without a check says the same words in a neutral tone.
TEST(KeywordDetailTexts, RankPillAndVerdictFollowTheBandsAndTheirEdges) {
    // Most rows sit on an edge of the verdict. At rank 51, popularity 55 with difficulty 60 is
    // worth a place, but 54 or 61 is not. Difficulty 80 means the search is taken even at
    // popularity 55, while 79 does not. Popularity 24 counts as few people and 25 doesn't.
    const struct {
        std::optional<KeywordCheck> latest;
        std::string pill;
        Tone pillTone;
        std::string verdict;
        Tone verdictTone;
    } cases[] = {
        {std::nullopt, "Not found", Tone::none, "Not checked yet. Lumo checks it on the next run.",
         Tone::none},
        {detailCheck(std::nullopt), "Not found", Tone::bad, "Worth keeping if there's room.", Tone::okay},
        {detailCheck(10), "#10", Tone::good, "Top 10 here. Keep it.", Tone::good},
        {detailCheck(11), "#11", Tone::okay, "Worth keeping if there's room.", Tone::okay},
        {detailCheck(50), "#50", Tone::okay, "Worth keeping if there's room.", Tone::okay},
        {detailCheck(51, 55, 60), "#51", Tone::bad,
         "Popular and winnable. Worth a place in this country's subtitle or keyword field.", Tone::good},
        {detailCheck(51, 54, 60), "#51", Tone::bad, "Worth keeping if there's room.", Tone::okay},
        {detailCheck(51, 55, 61), "#51", Tone::bad, "Worth keeping if there's room.", Tone::okay},
        {detailCheck(51, 55, 80), "#51", Tone::bad,
         "Big, established apps own this search. Spend the characters elsewhere.", Tone::bad},
        {detailCheck(51, 30, 79), "#51", Tone::bad, "Worth keeping if there's room.", Tone::okay},
        {detailCheck(51, 24, 79), "#51", Tone::bad, "Few people search this. Keep it only if there's room.",
         Tone::okay},
        {detailCheck(51, 25, 79), "#51", Tone::bad, "Worth keeping if there's room.", Tone::okay},
    };
    for (const auto& test : cases) {
        std::vector<KeywordCheck> recent;
        // Without a latest check the list stays empty. That differs from a check that has no rank,
        // which is a check that ran and missed the app.
        if (test.latest) recent.push_back(*test.latest);
        const KeywordStatus status = detailStatus(recent);
        const auto pill = KeywordDetailTexts::rankPill(status.latest());
        EXPECT_EQ(pill, (KeywordDetailTexts::Marked{test.pill, test.pillTone}));
        EXPECT_EQ(KeywordDetailTexts::verdict(status),
                  (KeywordDetailTexts::Marked{test.verdict, test.verdictTone}))
            << test.pill;
    }
}

TEST(KeywordDetailTexts, ApplesNumberWinsOverTheEstimateOnlyWhenAppleListsTheTerm) {
    // Apple's 70 replaces the check's own 20. With 20 the verdict would be that few people search
    // the term; 70 with difficulty 50 makes it popular and winnable.
    const auto listed = detailStatus({detailCheck(60, 20, 50)}, week("2026-12-07", 70));
    EXPECT_EQ(KeywordDetailTexts::verdict(listed).tone, Tone::good); // 70 popular, 50 winnable
    EXPECT_EQ(KeywordDetailTexts::searched(listed, "Germany", {}),
              (KeywordDetailTexts::Searched{70, "Apple", "—",
                                            "Apple's own number for Germany, week of 2026-12-07."}));

    // Apple's row exists for the week but has no number, so the estimate of 20 is used for both
    // the verdict and the figure shown.
    const auto unlisted = detailStatus({detailCheck(60, 20, 50)}, week("2026-12-07", std::nullopt));
    EXPECT_EQ(KeywordDetailTexts::verdict(unlisted).text,
              "Few people search this. Keep it only if there's room.");
    const auto estimate = KeywordDetailTexts::searched(unlisted, "Germany", {});
    EXPECT_EQ(estimate.value, 20);
    EXPECT_EQ(estimate.source, "estimate");
    EXPECT_EQ(estimate.note,
              "Apple only lists the top 500 searches in each category, so this is Lumo's estimate.");

    // With no check and no number from Apple there is no value at all, and the text says so in
    // place of a note.
    EXPECT_EQ(KeywordDetailTexts::searched(detailStatus({}), "Germany", {}),
              (KeywordDetailTexts::Searched{std::nullopt, "estimate", "— not checked yet", ""}));
}

TEST(KeywordDetailTexts, EarlierWeeksListUpToThreeWeeksBeforeTheNewest) {
    // A single week is the newest one, so nothing earlier is left to list.
    EXPECT_EQ(KeywordDetailTexts::earlierWeeks({week("1", 40)}), "");
    // The weeks come oldest first. The newest, 50, is left out and the three before it are kept,
    // so week 1 falls away. A week without a number still takes one of the three places. The text
    // starts with a space.
    EXPECT_EQ(KeywordDetailTexts::earlierWeeks(
                  {week("1", 10), week("2", 20), week("3", std::nullopt), week("4", 40), week("5", 50)}),
              " Earlier weeks: 20, — (not listed), 40.");
}

TEST(KeywordDetailTexts, MeaningAndMovementColour) {
    TrackedKeyword keyword;
    keyword.term = "HUND";
    keyword.idea = "hund";
    // No meaning is set, so term and idea are compared without regard to case; when they agree
    // there is nothing to translate.
    EXPECT_EQ(KeywordDetailTexts::meaningText(keyword), "same as written");
    keyword.idea = "dog";
    EXPECT_EQ(KeywordDetailTexts::meaningText(keyword), "dog");
    // A written meaning takes precedence over the idea.
    keyword.meaning = "a dog";
    EXPECT_EQ(KeywordDetailTexts::meaningText(keyword), "a dog");
    // Lower-casing the term by English rules would give "işik", which is not the idea, so the
    // comparison has to follow the Turkish rules.
    TrackedKeyword turkish;
    turkish.country = "tr";
    turkish.term = "IŞIK";
    turkish.idea = "ışık";
    EXPECT_EQ(KeywordDetailTexts::meaningText(turkish), "same as written") << "Turkish lower-cases I to ı";

    using Movement = KeywordStatus::Movement;
    // One place either way stays neutral and colour starts at two. A positive number is a climb,
    // and a keyword that dropped out is coloured like a fall.
    EXPECT_EQ(KeywordDetailTexts::movementColor(Movement::moved(1)), ColorToken::secondaryText);
    EXPECT_EQ(KeywordDetailTexts::movementColor(Movement::moved(-1)), ColorToken::secondaryText);
    EXPECT_EQ(KeywordDetailTexts::movementColor(Movement::moved(2)), ColorToken::goodText);
    EXPECT_EQ(KeywordDetailTexts::movementColor(Movement::moved(-2)), ColorToken::badText);
    EXPECT_EQ(KeywordDetailTexts::movementColor(Movement::of(Movement::Kind::dropped)), ColorToken::badText);
}

TEST(KeywordDetailTexts, AdviceTooltipExplainsEachVerdictAndAddsTheTrendOnlyWhenAsked) {
    using Verdict = KeywordAdvice::Verdict;
    const std::pair<Verdict, std::string> cases[] = {{Verdict::keep, "Keep: "},
                                                     {Verdict::replace, "Replace: "},
                                                     {Verdict::try_, "Try: "},
                                                     {Verdict::watch, "Watch: "}};
    for (const auto& [verdict, start] : cases) {
        // A new advice each time with only the verdict set, so the trend line compared below is
        // that of an untouched trend.
        KeywordAdvice advice;
        advice.verdict = verdict;
        const std::string plain = KeywordDetailTexts::adviceTooltip(advice, false);
        EXPECT_TRUE(plain.starts_with(start)) << plain;
        EXPECT_EQ(plain.find('\n'), std::string::npos) << plain;
        // The trend is added as a second line and leaves the first one unchanged.
        EXPECT_EQ(KeywordDetailTexts::adviceTooltip(advice, true), plain + "\nTrend: " + advice.trend.text());
    }
}

TEST(KeywordDetailTexts, TopAppsLinkTheFullListFromFourApps) {
    KeywordCheck check = detailCheck(5);
    // Only the app with i = 1 is marked as having the word in its name, which gives the "1 of the
    // top 3" below.
    for (int i = 0; i < 3; ++i)
        check.topApps.push_back({i, "App " + std::to_string(i), 10, i == 1, std::nullopt, std::nullopt});
    auto top = KeywordDetailTexts::topApps(&check);
    EXPECT_EQ(top.shown.size(), 3u);
    EXPECT_EQ(top.summary, "1 of the top 3 put this word in their name.");
    EXPECT_EQ(top.allLink, "");
    // A fourth app doesn't lengthen the short list; it only makes the link to the full list
    // appear.
    check.topApps.push_back({9, "Fourth", 1, true, std::nullopt, std::nullopt});
    top = KeywordDetailTexts::topApps(&check);
    EXPECT_EQ(top.shown.size(), 3u);
    EXPECT_EQ(top.allLink, "All 4 apps…");
}

TEST(KeywordDetailTexts, RankChartScalesFoundChecksAndBreaksAtMisses) {
    // Newest first: 12, missed, 10.
    const std::vector<KeywordCheck> history = {detailCheck(12), detailCheck(std::nullopt), detailCheck(10)};
    // The newest check comes first in the history but last in the chart, so points[0] is rank 10.
    // The scale leaves two ranks free at each end, 10 − 2 = 8 and 12 + 2 = 14, and a better rank
    // has a smaller y: (10 − 8) / 6 × 44 for the first point.
    const auto points = KeywordDetailTexts::sparkPoints(history, 100, 44);
    ASSERT_EQ(points.size(), 3u);
    // top = 8, bottom = 14: rank 10 sits a third down, rank 12 two thirds.
    EXPECT_EQ(points[0], (KeywordDetailTexts::SparkPoint{0, 44.0 * 2 / 6}));
    // The miss keeps its place halfway across but has no height, and that is what breaks the line.
    EXPECT_EQ(points[1], (KeywordDetailTexts::SparkPoint{50, std::nullopt}));
    EXPECT_EQ(points[2], (KeywordDetailTexts::SparkPoint{100, 44.0 * 4 / 6}));
    EXPECT_EQ(KeywordDetailTexts::sparkDescription(history), "Rank history: #10, not found, #12");
    EXPECT_EQ(KeywordDetailTexts::sparkTooltip(history), "Red marks: checks that didn't find the app");
    // The tooltip explains the red marks, so it is empty when every check found the app.
    EXPECT_EQ(KeywordDetailTexts::sparkTooltip({detailCheck(3), detailCheck(4)}), "");
    // With no rank found there is nothing to take a scale from; the points still come back, both
    // without a height.
    const auto missed =
        KeywordDetailTexts::sparkPoints({detailCheck(std::nullopt), detailCheck(std::nullopt)}, 10, 44);
    EXPECT_FALSE(missed[0].y || missed[1].y);
}

} // namespace
} // namespace lumo::testing
