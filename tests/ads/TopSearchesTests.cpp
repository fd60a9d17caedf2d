#include "ads/TopSearches.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

AdsTopTerm term(const char* text, std::int64_t rank) {
    AdsTopTerm term;
    term.term = text;
    term.rank = rank;
    term.popularity = 50;
    return term;
}

std::vector<std::string> texts(const std::vector<AdsTopTerm>& terms) {
    std::vector<std::string> texts;
    for (const auto& term : terms)
        texts.push_back(term.term);
    return texts;
}

const AdsGenre games{"GAMES", "Games"};

TEST(TopSearchesTests, ComparingFillsThePreviousRankByTermKey) {
    const auto week = TopSearches::comparing("us", games, "2024-06-02",
                                             {term("Chess", 3), term("sudoku", 5), term("puzzle", 6)},
                                             {term("chess", 7), term("puzzle", 6)});
    EXPECT_TRUE(week.hasPrevious);
    EXPECT_EQ(week.terms[0].previousRank, 7);
    EXPECT_EQ(week.terms[0].rankChange(), 4);
    EXPECT_FALSE(week.terms[0].isNew);
    EXPECT_EQ(week.terms[1].previousRank, std::nullopt);
    EXPECT_TRUE(week.terms[1].isNew);
    EXPECT_EQ(week.terms[2].rankChange(), 0);
    EXPECT_EQ(texts(week.rising()), (std::vector<std::string>{"sudoku", "Chess"}));
}

TEST(TopSearchesTests, TermsThatFoldTogetherKeepTheirBestPreviousRank) {
    for (const auto& previous : {std::vector{term("Chess", 7), term("chess ", 3)},
                                 std::vector{term("chess", 3), term("CHESS", 7)}}) {
        const auto week = TopSearches::comparing("us", games, "2024-06-02", {term("chess", 1)}, previous);
        EXPECT_EQ(week.terms[0].previousRank, 3) << previous[0].term;
    }
}

TEST(TopSearchesTests, InTheFirstWeekNoTermIsNewAndNothingRises) {
    const auto week =
        TopSearches::comparing("us", games, "2024-06-02", {term("chess", 1), term("go", 2)}, {});
    EXPECT_FALSE(week.hasPrevious);
    for (const auto& t : week.terms)
        EXPECT_FALSE(t.isNew);

    TopSearches stale = week;
    stale.terms[0].previousRank = 9; // ranks alone do not make a list rise without a previous week
    EXPECT_TRUE(stale.rising().empty());
}

TEST(TopSearchesTests, RisingPutsNewTermsFirstThenTheBiggestClimbs) {
    TopSearches week{"us", games, "2024-06-02", {}, true};
    auto climbed = [](const char* text, std::int64_t rank, std::int64_t before) {
        AdsTopTerm t = term(text, rank);
        t.previousRank = before;
        return t;
    };
    auto fresh = [](const char* text, std::int64_t rank) {
        AdsTopTerm t = term(text, rank);
        t.isNew = true;
        return t;
    };
    week.terms = {climbed("up two", 1, 3), fresh("new late", 9),  climbed("up ten", 4, 14),
                  climbed("fell", 2, 1),   fresh("new early", 5), climbed("up two later", 6, 8),
                  climbed("kept", 7, 7)};
    EXPECT_EQ(texts(week.rising()),
              (std::vector<std::string>{"new early", "new late", "up ten", "up two", "up two later"}));
}

} // namespace
} // namespace lumo
