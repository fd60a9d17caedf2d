// The board summary's country order, note and advice groups.
#include "app/model/BoardSummaryTexts.h"

#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

TEST(BoardSummaryTexts, CountriesGoWeakestFirstWithUnscoredLastAndTiesInAppOrder) {
    // Expected order: de with 35 goes before us with 72. fr is missing from the score map and
    // lands at the end; read as a score of 0 it would have come first.
    EXPECT_EQ(BoardSummaryTexts::countryOrder({"us", "de", "fr"}, {{"us", 72}, {"de", 35}}),
              (std::vector<std::string>{"de", "us", "fr"}));
    // jp and gb tie at 50 and keep the order they were passed in, where sorting by code would put
    // gb first. The same holds for it and es, which have no score.
    EXPECT_EQ(BoardSummaryTexts::countryOrder({"jp", "gb", "it", "es"}, {{"jp", 50}, {"gb", 50}}),
              (std::vector<std::string>{"jp", "gb", "it", "es"}));
    EXPECT_NE(BoardSummaryTexts::note(false), BoardSummaryTexts::note(true));
    EXPECT_NE(BoardSummaryTexts::note(true).find("0 means it held"), std::string::npos);
}

TEST(BoardSummaryTexts, RowsCarryTheScoreAndAChangeOnlyWhereThereWasAnEarlierScore) {
    // The third argument holds the earlier scores. The rows come back weakest first, so rows[0] is
    // de, rows[1] is us and rows[2] is fr, whatever the order of the codes passed in.
    const auto rows =
        BoardSummaryTexts::countryRows({"de", "us", "fr"}, {{"us", 72}, {"de", 35}}, {{"us", 72}});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].code, "de");
    EXPECT_EQ(rows[0].score, 35);
    EXPECT_FALSE(rows[0].change) << "no earlier weekly score, no change";
    ASSERT_TRUE(rows[1].change);
    // 72 now against 72 earlier is a change of "0", which is not the same as having no change.
    EXPECT_EQ(rows[1].change->text, "0");
    EXPECT_FALSE(rows[2].score);
    EXPECT_FALSE(rows[2].change);

    EXPECT_EQ(BoardSummaryTexts::spokenRow(rows[0]), rows[0].name + ", listing score 35");
    EXPECT_EQ(BoardSummaryTexts::spokenRow(rows[1]),
              rows[1].name + ", listing score 72, Same score as at the last weekly check");
    EXPECT_EQ(BoardSummaryTexts::spokenRow(rows[2]), rows[2].name + ", no words yet");
}

TEST(BoardSummaryTexts, AdviceListKeepsListedCountriesAndCutsEachGroup) {
    // Keywords 0 to 5 get the verdict keep, 6 and 7 replace, and 7 alone is in Brazil.
    std::vector<KeywordStatus> statuses(8);
    std::map<int64_t, KeywordAdvice> advice;
    for (int i = 0; i < 8; ++i) {
        statuses[i].keyword.id = i;
        statuses[i].keyword.country = i == 7 ? "br" : "us";
        advice[i].verdict = i < 6 ? KeywordAdvice::Verdict::keep : KeywordAdvice::Verdict::replace;
    }
    advice.erase(5);
    const auto kept = BoardSummaryTexts::keywordsIn(statuses, {"us"});
    ASSERT_EQ(kept.size(), 7u); // the Brazilian keyword is not in a listed country
    const auto groups = BoardSummaryTexts::adviceGroups(kept, advice, 4);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].verdict, KeywordAdvice::Verdict::keep);
    EXPECT_EQ(groups[0].shown.size(), 4u);
    // Five keep keywords, 0 to 4, against a limit of 4 leave one over. Keyword 5 has no advice, so
    // it is neither shown nor counted.
    EXPECT_EQ(groups[0].more, 1u); // five with advice, one without
    EXPECT_EQ(groups[1].shown.size(), 1u);
}

} // namespace
} // namespace lumo::testing
