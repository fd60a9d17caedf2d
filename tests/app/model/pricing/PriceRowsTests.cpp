// The pricing table's row texts and orders, and the price overview's figures, as plain functions.
#include "app/model/pricing/PriceChoice.h"
#include "app/model/pricing/PriceMoves.h"
#include "app/model/pricing/PriceRows.h"
#include "base/Base64.h"
#include "pricing/PriceSuggestion.h"
#include "pricing/SavedPricePlan.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

namespace lumo::testing {
namespace {

// A price point id is base64url JSON that names its tier.
std::string pricePointID(const std::string& tier) {
    // The tier is spliced in between two raw string pieces. The territory inside the id stays USA
    // whichever row it is put in, so ids differ by tier alone.
    return base64URLEncode(R"({"s":"1","t":"USA","p":")" + tier + R"("})");
}

// A missing now leaves the row without a current price, which is a different input from a price of
// 0. The manual flag and nowTier are ignored in that case, because they belong to the current
// price. Rows built without tiers still get valid ids, with an empty tier in them.
PriceSuggestion priceRow(const std::string& territory, std::optional<double> now,
                         std::optional<double> suggested, std::optional<double> level = std::nullopt,
                         bool manual = false, const std::string& nowTier = "",
                         const std::string& suggestedTier = "") {
    PriceSuggestion s;
    s.territory = territory;
    s.currency = "USD";
    s.level = level;
    if (now) {
        CurrentPrice current;
        current.territory = territory;
        current.point.customerPrice = *now;
        current.point.id = pricePointID(nowTier);
        current.manual = manual;
        s.current = current;
    }
    if (suggested) {
        PricePoint point;
        point.customerPrice = *suggested;
        point.id = pricePointID(suggestedTier);
        s.suggested = point;
    }
    return s;
}

std::vector<std::string> priceTerritories(const std::vector<PriceSuggestion>& rows) {
    std::vector<std::string> codes;
    for (const auto& r : rows)
        codes.push_back(r.territory);
    return codes;
}

TEST(PriceRowTexts, ChangeAndChoosability) {
    struct Case {
        PriceSuggestion row;
        std::string text;
        bool changeRow;
        bool quiet;
    };
    // A row can be a change and quiet at once: 1.0 to 0.98 is a 2% move, which counts as a change
    // but is small enough to be quiet. A missing price and a price of 0 both give a dash, since
    // neither can be the base of a percentage.
    const std::vector<Case> cases{
        {priceRow("USA", std::nullopt, 0.99), "—", false, true},
        {priceRow("USA", 0, 0.99), "—", false, true},
        {priceRow("USA", 0.99, 0.99), "Keep", false, true},
        {priceRow("USA", 1.0, 0.98), "▼ 2%", true, true},
        {priceRow("USA", 1.0, 1.4), "▲ 40%", true, false},
        {priceRow("USA", 2.0, 1.0), "▼ 50%", true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PriceRows::changeText(c.row.change()), c.text);
        EXPECT_EQ(PriceRows::isChangeRow(c.row), c.changeRow) << c.text;
        EXPECT_EQ(PriceRows::isQuietChange(c.row.change()), c.quiet) << c.text;
    }
}

TEST(PriceRowTexts, AmountsAndLevelsInAPinnedLocale) {
    // The default locale is shared by the whole process, so it is saved here and put back on the
    // last line. The checks between are EXPECTs, which let the test run on after a failure; a
    // failing ASSERT would skip the restore and leave en_US set for later tests.
    const icu::Locale before = icu::Locale::getDefault();
    // ICU functions do nothing when handed a status that already holds an error, so it has to
    // start at zero.
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en_US"), status);
    // Whole amounts drop the cents, while 120.5 is filled up to two decimals. An empty currency is
    // shown in dollars.
    EXPECT_EQ(PriceRows::money(1200, "USD"), "$1,200");
    EXPECT_EQ(PriceRows::money(99.99, "USD"), "$99.99");
    EXPECT_EQ(PriceRows::money(120.5, ""), "$120.50");
    EXPECT_EQ(PriceRows::money(std::nullopt, "USD"), "—");
    EXPECT_EQ(PriceRows::levelText(0.854), "85%");
    EXPECT_EQ(PriceRows::levelText(std::nullopt), "—");
    icu::Locale::setDefault(before, status);
}

TEST(PriceRowOrder, TiersLineUpAndRowsWithoutAValueGoLastBothWays) {
    // The amounts are chosen to mislead: JPN has the largest number, 160, but the lowest tier,
    // 10005. DEU and USA share 0.99 and differ only in tier, 10020 against 10010. FRA has no
    // current price, no change and no level.
    const std::vector<PriceSuggestion> rows{
        priceRow("DEU", 0.99, 0.89, 0.9, false, "10020", "10010"),
        priceRow("JPN", 160, 150, 0.7, false, "10005", "10001"),
        priceRow("FRA", std::nullopt, 0.99, std::nullopt),
        priceRow("USA", 0.99, 0.99, 1.0, false, "10010", "10010"),
    };
    // Ordering by tier puts JPN first; ordering by amount would put its 160 after both 0.99 rows.
    EXPECT_EQ(priceTerritories(PriceRows::sorted(rows, {"now", true})),
              (std::vector<std::string>{"JPN", "USA", "DEU", "FRA"}));
    // Descending is not the ascending list reversed: the three priced rows swap ends, but FRA
    // stays last.
    EXPECT_EQ(priceTerritories(PriceRows::sorted(rows, {"now", false})),
              (std::vector<std::string>{"DEU", "USA", "JPN", "FRA"}));
    EXPECT_EQ(priceTerritories(PriceRows::sorted(rows, {"change", false})).back(), "FRA");
    EXPECT_EQ(priceTerritories(PriceRows::sorted(rows, {"change", true})).back(), "FRA");
    EXPECT_EQ(priceTerritories(PriceRows::sorted(rows, {"level", true})).back(), "FRA");
}

TEST(PriceRowOrder, EqualNamesKeepTheirTerritoryOrder) {
    // Codes no locale names show upper-cased, so two spellings of one code share a name.
    const auto ordered =
        PriceRows::countryOrder({priceRow("qq", 1, 1), priceRow("QQ", 1, 1), priceRow("ZZZ", 1, 1)});
    // qq came first in the input, so keeping the input order would not be enough: the tie is
    // settled by the code itself, where upper case sorts before lower case.
    EXPECT_EQ(priceTerritories(ordered), (std::vector<std::string>{"QQ", "qq", "ZZZ"}));
}

TEST(PriceOverviewFigures, CountsEveryKindOfMove) {
    // USA has no current price and is counted under keep together with FRA. DEU is set by hand, so
    // its 50% fall counts as yours and not as cheaper.
    const auto figures = PriceMoves::figures({
        priceRow("USA", std::nullopt, 1.0),
        priceRow("DEU", 1.0, 0.5, 0.8, true),
        priceRow("FRA", 1.0, 1.0),
        priceRow("JPN", 1.0, 0.8),
        priceRow("GBR", 1.0, 1.2),
    });
    EXPECT_EQ(figures.count(PriceMoves::Move::keep), 2);
    EXPECT_EQ(figures.count(PriceMoves::Move::yours), 1);
    EXPECT_EQ(figures.count(PriceMoves::Move::cheaper), 1);
    EXPECT_EQ(figures.count(PriceMoves::Move::dearer), 1);
    ASSERT_EQ(figures.shown.size(), 2u) << "a hand-set price is never listed among the moves";
    // JPN and GBR both move by 20%. DEU's 50% would be larger but is left out, as it is not among
    // the shown moves.
    EXPECT_DOUBLE_EQ(figures.biggest, 0.2);
    EXPECT_EQ(PriceMoves::tieNote(figures), "");
    // With no moves the largest is 0.01 and not 0, so a scale based on it stays above zero.
    EXPECT_DOUBLE_EQ(PriceMoves::figures({}).biggest, 0.01);
}

TEST(PriceOverviewFigures, ATieAtTheTwelfthMoveIsNoted) {
    // Codes no catalog or locale names, so the names order as the codes do.
    std::vector<PriceSuggestion> rows;
    // These eleven fall by 50% to 60%, more than all the rows added below, so they fill the first
    // eleven places and leave one.
    for (int i = 0; i < 11; ++i)
        rows.push_back(priceRow("A" + std::string(1, char('A' + i)), 1.0, 0.5 - i * 0.01));
    for (const char* code : {"QZA", "QZB", "QZC"})
        rows.push_back(priceRow(code, 1.0, 0.8));
    rows.push_back(priceRow("QZD", 1.0, 1.2)); // as large, the other way: not tied
    rows.push_back(priceRow("QZE", 1.0, 0.9));
    const auto figures = PriceMoves::figures(rows);
    ASSERT_EQ(figures.shown.size(), 12u);
    // QZA takes the twelfth place by name; QZB and QZC have the same 20% fall and are left out,
    // which makes two. QZE falls by 10% and does not tie.
    EXPECT_EQ(PriceMoves::tieNote(figures), "and 2 more countries at ▼ 20%");

    // Thirteen rows end at QZB, so a single tied country remains and the text turns singular.
    rows.resize(13);
    EXPECT_EQ(PriceMoves::tieNote(PriceMoves::figures(rows)), "and 1 more country at ▼ 20%");
    // Now QZA is the last of twelve and the row after it falls by only 10%: a move is cut off, but
    // without a tie there is no note.
    rows.resize(12);
    rows.push_back(priceRow("QZE", 1.0, 0.9));
    EXPECT_EQ(PriceMoves::tieNote(PriceMoves::figures(rows)), "");
}

TEST(PriceOverviewFigures, ALevelOnAThresholdFallsInTheNextBucket) {
    const auto& buckets = PriceMoves::buckets();
    // Each threshold is the inclusive lower end of the next bucket: 0.25 is already in 25–50%, and
    // 1.25 is past the last one.
    EXPECT_EQ(PriceMoves::bucketLabel(0.1, buckets), "<25%");
    EXPECT_EQ(PriceMoves::bucketLabel(0.25, buckets), "25–50%");
    EXPECT_EQ(PriceMoves::bucketLabel(1.0, buckets), "100–125%");
    EXPECT_EQ(PriceMoves::bucketLabel(1.25, buckets), ">125%");
    // With no thresholds to stay below, a level falls through to the open top label, however low
    // it is.
    EXPECT_EQ(PriceMoves::bucketLabel(0.1, {}), ">125%");
}

TEST(PriceOverviewFigures, BucketsCountCountriesByMoveAndSkipRowsWithoutALevel) {
    // IND and EGY fall in the lowest bucket, one cheaper and one kept. CHE at 1.3, set by hand,
    // and NOR at exactly 1.25 fall in the highest. USA has no level, so five rows give four counts
    // and the inner buckets stay at zero.
    const auto counts = PriceMoves::bucketCounts(
        {
            priceRow("IND", 1.0, 0.5, 0.24),
            priceRow("EGY", 1.0, 1.0, 0.2),
            priceRow("CHE", 1.0, 1.0, 1.3, true),
            priceRow("NOR", 1.0, 1.2, 1.25),
            priceRow("USA", 1.0, 0.5),
        },
        PriceMoves::buckets());
    ASSERT_EQ(counts.size(), 6u);
    EXPECT_EQ(counts[0], (PriceMoves::MoveCounts{1, 0, 1, 0}));
    EXPECT_EQ(counts[5], (PriceMoves::MoveCounts{0, 1, 0, 1}));
    for (size_t bucket = 1; bucket < 5; ++bucket)
        EXPECT_EQ(counts[bucket], PriceMoves::MoveCounts{}) << bucket;
}

TEST(PriceChoiceRules, SaveOnlyWhatDiffersFromTheStoredPlan) {
    const std::map<std::string, std::string> planned{{"DEU", "p1"}};
    SavedPricePlan complete;
    // One default entry is enough to make the stored current prices non-empty, the one thing in
    // which this plan differs from bare.
    complete.current = {CurrentPrice{}};
    const SavedPricePlan bare; // kept as a map of points alone
    // Null pointers stand for nothing stored. The cases point at the locals above, which have to
    // outlive the loop.
    struct Case {
        std::set<std::string> chosen;
        const std::map<std::string, std::string>* planned;
        const SavedPricePlan* saved;
        bool may;
    };
    const std::vector<Case> cases{
        {{}, nullptr, nullptr, false},         // nothing chosen, nothing stored
        {{"DEU"}, nullptr, nullptr, true},     // a first choice
        {{"DEU"}, &planned, &complete, false}, // just saved
        {{"DEU", "FRA"}, &planned, &complete, true},
        {{"DEU"}, &planned, &bare, true}, // completes a plan without its current prices
    };
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(PriceChoice::maySave(cases[i].chosen, cases[i].planned, cases[i].saved), cases[i].may) << i;
    EXPECT_EQ(PriceChoice::saveTitle(1), "Save 1 price for Ship");
    EXPECT_EQ(PriceChoice::saveTitle(0), "Save 0 prices for Ship");
}

TEST(PriceChoiceRules, ThePlanTakesChosenRowsWithASuggestion) {
    auto withoutSuggestion = priceRow("FRA", 1.0, std::nullopt);
    // DEU is chosen and has a suggestion, FRA is chosen but has none, and USA has one but is not
    // chosen, so the plan holds DEU alone.
    const std::vector<PriceSuggestion> rows{priceRow("DEU", 1.0, 0.8, std::nullopt, false, "", "7"),
                                            withoutSuggestion, priceRow("USA", 1.0, 1.0)};
    const auto plan = PriceChoice::plan(rows, {"DEU", "FRA"});
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_EQ(plan.at("DEU"), rows[0].suggested->id);
    // USA is missing here for another reason than in the plan: its suggested price equals the
    // current one, so it is no change.
    EXPECT_EQ(PriceChoice::allChanges(rows), (std::set<std::string>{"DEU"}));
}

} // namespace
} // namespace lumo::testing
