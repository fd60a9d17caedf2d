// The keyword board's rows, footers, columns, layout and squares, without a display.
#include "app/model/BoardCellLook.h"
#include "app/model/languages/BoardLayout.h"
#include "app/model/KeywordBoard.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace lumo;

namespace {

using Rank = std::optional<int64_t>;
constexpr Rank unranked = std::nullopt;

// A status whose checks have these ranks, newest first.
KeywordStatus status(int64_t id, const std::string& country, std::vector<Rank> ranks = {},
                     std::optional<std::string> meaning = std::nullopt) {
    KeywordStatus s;
    s.keyword.id = id;
    s.keyword.country = country;
    s.keyword.term = "term" + std::to_string(id);
    s.keyword.meaning = std::move(meaning);
    for (const Rank& rank : ranks) {
        KeywordCheck check;
        check.rank = rank;
        s.recent.push_back(check);
    }
    return s;
}

// `count` rows ranked 1.. in "us", in model order.
std::vector<BoardRow> rankedRows(int count) {
    std::vector<BoardRow> rows;
    for (int i = 0; i < count; ++i) {
        const std::string idea = "idea" + std::to_string(i);
        rows.push_back({idea, {{"us", status(i, "us", {i + 1})}}});
    }
    return rows;
}

std::vector<std::string> ideas(const std::vector<BoardRow>& rows, const std::vector<std::size_t>& indices) {
    std::vector<std::string> result;
    for (std::size_t i : indices)
        result.push_back(rows[i].idea);
    return result;
}

const std::vector<std::string> us{"us"};

} // namespace

TEST(KeywordBoard, RowLimitCutsLongListsToFortyUntilAsked) {
    struct Case {
        int rows;
        bool showAll;
        std::size_t shown;
        std::optional<std::string> footer;
    };
    const std::vector<Case> cases{
        {50, false, 50, std::nullopt},
        {51, false, 40, "Show all 51 searches (11 more, less searched)"},
        {51, true, 51, "Show the 40 most-searched"},
    };
    for (const Case& c : cases) {
        const auto rows = rankedRows(c.rows);
        const auto board =
            KeywordBoard::make(rows, us, KeywordBoard::defaultSort(), {false, c.showAll, false});
        EXPECT_EQ(board.shown.size(), c.shown) << c.rows;
        ASSERT_EQ(board.footers.empty(), !c.footer) << c.rows;
        if (c.footer) {
            EXPECT_EQ(board.footers[0].label, *c.footer);
        }
    }
}

TEST(KeywordBoard, RowsRankingNowhereGoLastAndOnlyOnRequest) {
    std::vector<BoardRow> rows{
        {"missed", {{"us", status(1, "us", {unranked})}}},
        {"ranks", {{"us", status(2, "us", {7})}}},
        {"unchecked here", {{"us", status(3, "us")}, {"de", status(4, "de", {unranked})}}},
        {"elsewhere", {{"fr", status(5, "fr", {3})}}},
    };
    auto board = KeywordBoard::make(rows, us, KeywordBoard::defaultSort(), {});
    EXPECT_EQ(ideas(rows, board.list), (std::vector<std::string>{"ranks", "unchecked here"}));
    EXPECT_EQ(board.hiddenCount, 1u);
    ASSERT_EQ(board.footers.size(), 2u);
    EXPECT_EQ(board.footers[0].label, "1 more search isn't in the top 200 in any country yet");
    EXPECT_EQ(board.footers[1].label, "1 more searches are tracked only in countries not shown");

    board = KeywordBoard::make(rows, us, KeywordBoard::defaultSort(), {true, false, true});
    EXPECT_EQ(ideas(rows, board.list),
              (std::vector<std::string>{"ranks", "unchecked here", "elsewhere", "missed"}));
    EXPECT_EQ(board.footers[0].label, "Hide the 1 searches with no rank yet");
    EXPECT_EQ(board.footers[1].label, "Hide searches from other countries");

    // When nothing ranks, every row stays in the list and there is no footer to reveal them.
    std::vector<BoardRow> allMissed{rows[0], {"missed too", {{"us", status(6, "us", {unranked})}}}};
    board = KeywordBoard::make(allMissed, us, KeywordBoard::defaultSort(), {});
    EXPECT_EQ(board.list.size(), 2u);
    EXPECT_TRUE(board.nowhere.empty());
    EXPECT_TRUE(board.footers.empty());
}

TEST(KeywordBoard, SortsByCountryRankWithUnrankedLastAndByMeaning) {
    std::vector<BoardRow> rows{
        {"b", {{"us", status(1, "us", {30})}, {"de", status(2, "de", {}, "zebra")}}},
        {"a", {{"us", status(3, "us", {unranked})}, {"de", status(4, "de", {5}, "")}}},
        {"c", {{"us", status(5, "us", {2})}, {"fr", status(6, "fr", {}, "apple")}}},
    };
    const std::vector<std::string> countries{"us", "de"};
    auto order = [&](TableSort sort) {
        return ideas(rows, KeywordBoard::make(rows, countries, sort, {}).list);
    };
    EXPECT_EQ(order({"us", true}), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(order({"us", false}), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(order({"popular", false}), (std::vector<std::string>{"c", "a", "b"}));
    // The first meaning in country-code order: "de" comes before "fr" and "us".
    EXPECT_EQ(order({"search", true}), (std::vector<std::string>{"a", "c", "b"}));
    // A remembered sort of a country this app lacks leaves the model's order.
    EXPECT_EQ(order({"jp", true}), (std::vector<std::string>{"b", "a", "c"}));
}

TEST(KeywordBoard, ColumnsPutHomeFirstThenMostTracked) {
    std::vector<BoardRow> rows{
        {"x", {{"de", status(1, "de")}, {"fr", status(2, "fr")}}},
        {"y", {{"fr", status(3, "fr")}}},
    };
    EXPECT_EQ(KeywordBoard::columns(rows, {"de", "us", "fr"}, "us"),
              (std::vector<std::string>{"us", "fr", "de"}));
    EXPECT_EQ(KeywordBoard::trackedCounts(rows, {"de", "us"}),
              (std::map<std::string, std::size_t>{{"de", 1}, {"us", 0}}));
}

TEST(BoardLayout, BlocksFollowTheWidth) {
    struct Case {
        double width;
        std::size_t columns;
        std::size_t rows;
        BoardLayout expected;
    };
    const std::vector<Case> cases{
        {0, 3, 10, {1, 10, 190, true}},     // not measured yet
        {600, 8, 30, {1, 30, 190, true}},   // 718 > 580
        {1200, 3, 30, {2, 15, 320, false}}, // label 378 held at 320
        {868, 1, 10, {3, 4, 198, false}},   // fit 3, most 3
        {5000, 1, 25, {6, 5, 320, false}},  // most 7, at most six blocks
        {1000, 2, 0, {1, 0, 320, false}},   // an empty board
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BoardLayout::make(c.width, c.columns, c.rows), c.expected) << c.width << " " << c.columns;
    }
}

TEST(BoardCellLook, RankBandsFillsAndBadges) {
    using Fill = BoardCellLook::Fill;
    struct Case {
        std::vector<Rank> ranks;
        std::string rank;
        Tone tone;
        Fill fill;
        std::string badge;
        ColorToken badgeColor;
    };
    const std::vector<Case> cases{
        {{10}, "#10", Tone::good, Fill::tone, "", ColorToken::secondaryText},
        {{11, 11}, "#11", Tone::okay, Fill::tone, "0", ColorToken::secondaryText},
        {{50, 51}, "#50", Tone::okay, Fill::tone, "▲1", ColorToken::secondaryText},
        {{51, 49}, "#51", Tone::bad, Fill::tone, "▼2", ColorToken::bad},
        {{3, 9}, "#3", Tone::good, Fill::tone, "▲6", ColorToken::good},
        {{4, unranked}, "#4", Tone::good, Fill::tone, "new", ColorToken::good},
        {{unranked, 4}, "—", Tone::bad, Fill::surface, "lost", ColorToken::bad},
        {{unranked, unranked}, "—", Tone::bad, Fill::surface, "", ColorToken::secondaryText},
        {{}, "", Tone::none, Fill::clear, "", ColorToken::secondaryText},
        // Bad data reads as not ranked, never as "#-5" or a run of digits past the square.
        {{-5}, "—", Tone::bad, Fill::surface, "", ColorToken::secondaryText},
        {{0}, "—", Tone::bad, Fill::surface, "", ColorToken::secondaryText},
        {{INT64_MAX}, "—", Tone::bad, Fill::surface, "", ColorToken::secondaryText},
    };
    for (const Case& c : cases) {
        const KeywordStatus s = status(1, "us", c.ranks);
        const BoardCellLook look = BoardCellLook::make(&s);
        EXPECT_EQ(look.rankText, c.rank);
        EXPECT_EQ(look.tone, c.tone) << c.rank;
        EXPECT_EQ(look.fill, c.fill) << c.rank;
        EXPECT_EQ(look.badEdge, c.fill == Fill::surface) << c.rank;
        EXPECT_EQ(look.badge, c.badge) << c.rank;
        EXPECT_EQ(look.badgeColor, c.badgeColor) << c.rank;
        EXPECT_TRUE(look.enabled);
    }
    EXPECT_FALSE(BoardCellLook::make(nullptr).enabled);
}

TEST(BoardCellLook, TooltipsAndRowLabels) {
    const std::map<int64_t, KeywordAdvice> advice{
        {2, {KeywordAdvice::Verdict::try_, KeywordTrend::tooEarly(1), "Popular and close."}}};
    const KeywordStatus fresh = status(1, "de", {}, "dog");
    const KeywordStatus advised = status(2, "de", {12});
    EXPECT_EQ(BoardCellLook::tooltip(nullptr, advice), "Not tracked in this country");
    EXPECT_EQ(BoardCellLook::tooltip(&fresh, advice),
              "term1 — dog: not checked yet, it's checked with the next weekly check");
    EXPECT_EQ(BoardCellLook::tooltip(&advised, advice),
              "term2\nTrend: " + KeywordTrend::tooEarly(1).text() + "\nTry: Popular and close.");

    EXPECT_EQ(BoardRowLabel::make({"Dog", {{"de", fresh}}}), (BoardRowLabel{"Dog", "", "Dog"}));
    EXPECT_EQ(BoardRowLabel::make({"hund", {{"de", fresh}}}), (BoardRowLabel{"dog", "hund", "hund — dog"}));
    EXPECT_EQ(BoardRowLabel::make({"hund", {{"de", status(3, "de", {}, "")}}}),
              (BoardRowLabel{"hund", "", "hund"}));
}

// The badge has its own tooltip, and a screen reader hears every square's state in words.
TEST(BoardCellLook, BadgeTooltipsAndSpokenNames) {
    struct Case {
        std::vector<Rank> ranks;
        std::string badgeTooltip;
        std::string spoken;
    };
    const std::vector<Case> cases{
        {{4, 6}, "2 places up since the last check", "dog, Germany: #4, 2 places up since the last check"},
        {{4}, "", "dog, Germany: #4"},
        {{unranked, 4},
         "Not in the results now, in them at the last check",
         "dog, Germany: not in the top 200, not in the results now, in them at the last check"},
        {{unranked, unranked}, "", "dog, Germany: not in the top 200"},
        {{}, "", "dog, Germany: not checked yet"},
    };
    for (const Case& c : cases) {
        const KeywordStatus s = status(1, "de", c.ranks);
        const BoardCellLook look = BoardCellLook::make(&s);
        EXPECT_EQ(look.badgeTooltip, c.badgeTooltip) << c.spoken;
        EXPECT_EQ(BoardCellLook::spokenName("dog", "Germany", look), c.spoken);
    }
}

TEST(KeywordBoard, HeaderTooltipNamesTheLastCheckOnlyWithBothScores) {
    EXPECT_EQ(KeywordBoard::headerTooltip("Germany", 64, 60),
              "Germany: listing score 64 out of 100; 60 at the last check. Click to sort by rank here.");
    EXPECT_EQ(KeywordBoard::headerTooltip("Germany", 64, std::nullopt),
              "Germany: listing score 64 out of 100. Click to sort by rank here.");
    EXPECT_EQ(KeywordBoard::headerTooltip("Germany", std::nullopt, 60),
              "Germany: listing score — out of 100. Click to sort by rank here.");
}
