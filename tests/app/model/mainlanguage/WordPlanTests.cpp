/*
 * Tests how advised keywords become the board of words to keep, replace, watch and try, and how
 * the last review is summed up in a headline. A small table of keywords is turned into statuses
 * and a map of advice, joined by keyword id, and the plan built from both is compared as plain
 * lists of terms. The review tests feed rank moves to the count of kept keywords, then check
 * separately how a fall and such a count are worded. Both halves are tied to one country, so
 * keywords and moves from elsewhere must not leak in.
 */
#include "app/model/mainlanguage/LastReviewTexts.h"
#include "app/model/mainlanguage/WordPlan.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

// One row of a test table. The fields are ordered so that a row can stop early: term and verdict
// are always given, and the rest default to an unranked, active German keyword without Apple
// popularity.
struct Keyword {
    std::string term;
    KeywordAdvice::Verdict verdict;
    std::optional<int64_t> rank = std::nullopt;
    int64_t popularity = 0;
    std::optional<int64_t> apple = std::nullopt;
    std::string country = "de";
    bool active = true;
};

struct Board {
    std::vector<KeywordStatus> statuses;
    std::map<int64_t, KeywordAdvice> advice;

    // Ids start at 1 and follow the input order, and the advice map uses the same ids. A test can
    // therefore take away the advice of the second row by erasing key 2.
    explicit Board(const std::vector<Keyword>& keywords) {
        int64_t id = 0;
        for (const Keyword& keyword : keywords) {
            KeywordStatus status;
            status.keyword.id = ++id;
            status.keyword.term = keyword.term;
            status.keyword.country = keyword.country;
            status.keyword.active = keyword.active;
            // Each keyword gets one check, ranked or not. An absent rank here means checked and
            // not found.
            KeywordCheck check;
            check.rank = keyword.rank;
            check.popularity = keyword.popularity;
            status.recent.push_back(check);
            // The Apple record is set only when the row gives a number, so the other keywords are
            // ordered by their check's popularity.
            if (keyword.apple) {
                AdsPopularity apple;
                apple.popularity = keyword.apple;
                status.apple = apple;
            }
            statuses.push_back(status);
            advice[id] = KeywordAdvice{keyword.verdict, {}, "because " + keyword.term};
        }
    }
};

std::vector<std::string> terms(const WordPlan::Group& group) {
    std::vector<std::string> out;
    for (const auto& entry : group)
        out.push_back(entry.status->keyword.term);
    return out;
}

using Verdict = KeywordAdvice::Verdict;

TEST(WordPlan, GroupsTheCountrysActiveAdvisedKeywordsInTheirOrders) {
    // Each group has its own order: keep by best rank, replace by least searched, watch and try by
    // most searched. rAds leads the replace group because Apple's 5 counts over its check's 90,
    // ahead of 10 and 60. The last two rows drop out, one as inactive and one because "DE" isn't
    // "de".
    Board board({{"k12", Verdict::keep, 12},
                 {"kNone", Verdict::keep},
                 {"k3", Verdict::keep, 3},
                 {"rBusy", Verdict::replace, std::nullopt, 60},
                 {"rQuiet", Verdict::replace, std::nullopt, 10},
                 {"rAds", Verdict::replace, std::nullopt, 90, 5},
                 {"wLow", Verdict::watch, std::nullopt, 20},
                 {"wHigh", Verdict::watch, std::nullopt, 70},
                 {"tA", Verdict::try_, std::nullopt, 30},
                 {"tB", Verdict::try_, std::nullopt, 50},
                 {"inactive", Verdict::keep, 1, 0, std::nullopt, "de", false},
                 {"elsewhere", Verdict::keep, 1, 0, std::nullopt, "DE"}});
    board.advice.erase(2); // kNone has no advice
    const WordPlan plan(board.statuses, board.advice, "de");
    EXPECT_EQ(terms(plan.keep), (std::vector<std::string>{"k3", "k12"}));
    EXPECT_EQ(terms(plan.replace), (std::vector<std::string>{"rAds", "rQuiet", "rBusy"}));
    EXPECT_EQ(terms(plan.watch), (std::vector<std::string>{"wHigh", "wLow"}));
    EXPECT_EQ(terms(plan.tryWords), (std::vector<std::string>{"tB", "tA"}));

    // The unranked keyword is given first and still ends up behind #7, so a missing rank must not
    // be compared as a small number.
    const Board unranked({{"late", Verdict::keep}, {"k7", Verdict::keep, 7}});
    const WordPlan keepOrder(unranked.statuses, unranked.advice, "de");
    EXPECT_EQ(terms(keepOrder.keep), (std::vector<std::string>{"k7", "late"}));
    EXPECT_EQ(WordPlan::chipRank(*keepOrder.keep[0].status), "#7");
    EXPECT_EQ(WordPlan::chipRank(*keepOrder.keep[1].status), "—");
}

TEST(WordPlan, NoAdviceInTheCountryMeansNoBoard) {
    Board board({{"word", Verdict::keep, 3}});
    // Two ways to an empty board: active keywords without advice, and advice that belongs to
    // another country's keywords.
    EXPECT_TRUE(WordPlan(board.statuses, {}, "de").empty());
    EXPECT_TRUE(WordPlan(board.statuses, board.advice, "us").empty());
}

TEST(WordPlan, TextsOfTheBoard) {
    EXPECT_EQ(WordPlan::explanation(false), "Green words stay. Nothing is marked to replace yet: Lumo "
                                            "decides after 3 weekly checks over 2+ weeks.");
    EXPECT_EQ(WordPlan::explanation(true),
              "Green words stay. The agent may swap red words, and add blue ones in their room.");
    // The board shows 16 words before it cuts. The 17th is the first to be counted as more.
    EXPECT_EQ(WordPlan::moreText(16), "");
    EXPECT_EQ(WordPlan::moreText(17), "and 1 more");
    EXPECT_EQ(WordPlan::title("de"), "What the agent may change in Germany");
}

// An absent `before` or `after` means no rank at that time, so a move can also stand for a keyword
// that entered or left the results.
RankImpact::Move move(const std::string& country, std::optional<int64_t> before,
                      std::optional<int64_t> after) {
    RankImpact::Move move;
    move.term = "t";
    move.country = country;
    move.before = before;
    move.after = after;
    return move;
}

TEST(LastReviewTexts, CountsHomeKeywordsKeptInTheTop50) {
    RankImpact impact;
    impact.moves = {move("de", 60, 50),           // counts at #50
                    move("de", 60, 51),           // not in the top 50
                    move("de", 5, 7),             // fell two places
                    move("de", 5, 6),             // one place is steady
                    move("de", std::nullopt, 20), // newly ranked
                    move("us", 5, 3),             // another country
                    move("de", 30, std::nullopt)};
    // The three are 60 to 50, 5 to 6, and the newly ranked 20. A keyword must end in the top 50,
    // be in the home country and not have lost two places or more. The one that went from 30 to no
    // rank isn't kept either.
    EXPECT_EQ(LastReviewTexts::keptCount(impact, "de"), 3);
}

TEST(LastReviewTexts, HeadlineByWidestFallAndKeptCount) {
    // Each row holds the term that fell, the kept count and the headline. A count of 0 swaps the
    // keep part for finding new words, and 1 needs the singular. A fallen term only adds the "Win
    // back" part in front, so both choices are made independently.
    const std::vector<std::tuple<std::optional<std::string>, int64_t, std::string>> cases = {
        {std::nullopt, 3, "Keep the 3 keywords ranking in the top 50 in Germany."},
        {std::nullopt, 1, "Keep the 1 keyword ranking in the top 50 in Germany."},
        {std::nullopt, 0, "Find words the app can rank for."},
        {"timer", 0, "Win back “timer” and find words the app can rank for."},
        {"timer", 2, "Win back “timer” and keep the 2 keywords ranking in the top 50 in Germany."},
    };
    for (const auto& [fall, kept, expected] : cases)
        EXPECT_EQ(LastReviewTexts::headline(fall, kept, "de"), expected);
}

} // namespace
} // namespace lumo
