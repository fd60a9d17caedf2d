/*
 * Checks the table that sets an app's keyword ranks beside those of its watched competitors:
 * sorting, rank cells, subtitle, suggestions and the button for more rows. Both sorting and cells
 * read the same row, where the map of rival ranks tells three cases apart: a rank, a check without
 * a rank, and no entry at all.
 */
#include "app/model/overview/RivalsTable.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

Rivals::Row rivalsRow(const std::string& term, std::optional<int64_t> mine,
                      std::map<int64_t, std::optional<int64_t>> theirs) {
    Rivals::Row row;
    row.keyword.term = term;
    row.keyword.country = "us";
    row.popularity = 40;
    row.mine = mine;
    // A key with an empty value means the rival was checked and not found; a missing key means it
    // was not measured.
    row.theirs = std::move(theirs);
    return row;
}

TEST(RivalsTable, SortValuesMakeRankOneComeFirstDescendingAndLeaveUnrankedOut) {
    const auto row = rivalsRow("chess clock", 7, {{111, 3}, {222, std::nullopt}});
    // Ranks are negated so that rank 1 becomes the largest number and leads a descending sort. A
    // rival column needs a whole number after the dash, so "rival-" and "rival-12x" give no value.
    const struct {
        const char* key;
        std::optional<SortValue> value;
    } cases[] = {
        {"keyword", SortValue::text("chess clock us")},
        {"popularity", SortValue::number(40)},
        {"you", SortValue::number(-7)},
        {"rival-111", SortValue::number(-3)},
        {"rival-222", std::nullopt}, // measured, not in the results
        {"rival-333", std::nullopt}, // not measured
        {"rival-", std::nullopt},
        {"rival-12x", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RivalsTable::sortValue(row, c.key), c.value) << c.key;
    EXPECT_FALSE(RivalsTable::sortValue(rivalsRow("x", std::nullopt, {}), "you"));

    const std::vector<Rivals::Row> rows = {rivalsRow("a", 30, {}), rivalsRow("b", std::nullopt, {}),
                                           rivalsRow("c", 1, {})};
    // The values are -30, none and -1, so descending order puts c first, and the row without a
    // value goes to the end.
    const auto byYou = TableSort{"you", false}.sorted(rows, RivalsTable::sortValue);
    EXPECT_EQ(byYou[0].keyword.term, "c");
    EXPECT_EQ(byYou[2].keyword.term, "b") << "no rank stays last";
}

TEST(RivalsTable, RankCellsNameAheadUnmeasuredAndMissing) {
    const auto row = rivalsRow("t", 7, {{1, 3}, {2, 9}, {3, std::nullopt}});
    // The app itself is at 7, so the rival at 3 is ahead and marked, while the one at 9 needs no
    // tip.
    const struct {
        int64_t rival;
        const char* text;
        ColorToken color;
        const char* tip;
    } cases[] = {
        {1, "#3", ColorToken::bad, "Ranks above you"},
        {2, "#9", ColorToken::text, ""},
        {3, "—", ColorToken::text, "Checked, not in the results"},
        {4, "?", ColorToken::text, "Not measured yet: checks from before watching only know the top 10"},
    };
    for (const auto& c : cases) {
        const auto cell = RivalsTable::rivalCell(row, c.rival);
        EXPECT_EQ(cell.text, c.text);
        EXPECT_EQ(cell.color, c.color) << c.rival;
        EXPECT_EQ(cell.toolTip, c.tip);
    }
    // When the app has no rank, a rival at 80 is still ahead of it.
    EXPECT_EQ(RivalsTable::rivalCell(rivalsRow("t", std::nullopt, {{1, 80}}), 1).toolTip, "Ranks above you");
    EXPECT_EQ(RivalsTable::ownCell(10).color, ColorToken::goodText);
    EXPECT_EQ(RivalsTable::ownCell(11).color, ColorToken::okayText);
    EXPECT_EQ(RivalsTable::ownCell(51).color, ColorToken::badText);
    EXPECT_EQ(RivalsTable::ownCell(std::nullopt).text, "—");
}

TEST(RivalsTable, SubtitleSuggestionsAndShowAll) {
    const std::vector<Rivals::Row> rows = {rivalsRow("a", 7, {{1, 3}}), rivalsRow("b", 2, {{1, 3}})};
    EXPECT_EQ(RivalsTable::subtitle(rows, 0),
              "Watch up to 5 competitors: every keyword check then records their rank next to yours.");
    // The rival at 3 beats the app's 7 for a but not its 2 for b, hence 1 of 2.
    EXPECT_EQ(RivalsTable::subtitle(rows, 1), "1 of 2 keywords have a watched rival above you.");

    std::vector<StoreApp> shots;
    for (int64_t id = 1; id <= 8; ++id) {
        StoreApp shot;
        shot.id = id;
        shots.push_back(shot);
    }
    // The app itself (1) and the rival already watched (2) are removed before the list is cut to
    // five, so 3 to 7 remain and 8 falls off.
    const auto shown = RivalsTable::suggestions(shots, 1, {{2, "Two"}});
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown.front().id, 3);
    EXPECT_EQ(shown.back().id, 7);

    // Twelve rows fit without a button; the thirteenth brings it in.
    EXPECT_FALSE(RivalsTable::showAllLabel(12, false));
    EXPECT_EQ(RivalsTable::showAllLabel(13, false), "Show all 13");
    EXPECT_EQ(RivalsTable::showAllLabel(13, true), "Show fewer");
}

} // namespace
} // namespace lumo
