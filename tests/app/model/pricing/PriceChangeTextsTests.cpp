/*
 * Checks the wording and figures shown for a past price change: what changed, units sold on both
 * sides of it, bar widths and prices. Small builders make events and impacts, which are passed
 * straight to the text functions, so no state is shared between tests. The unit counts drive most
 * results: they decide the tone, the percentage, the note about too little data and the scale that
 * barWidth needs from maxUnits.
 */
#include "app/model/MoneyText.h"
#include "app/model/pricing/PriceChangeTexts.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

// An empty before means the territory had no earlier price, which countsText reports as newly
// priced and not as dearer.
PriceChange territoryChange(const std::string& territory, std::optional<double> before, double after) {
    PriceChange change;
    change.territory = territory;
    change.before = before;
    change.after = after;
    return change;
}

TerritoryPriceImpact sold(const std::string& territory, int64_t before, int64_t after) {
    TerritoryPriceImpact impact;
    impact.territory = territory;
    impact.currency = "USD";
    impact.unitsBefore = before;
    impact.unitsAfter = after;
    return impact;
}

// With a single territory the totals equal the two counts passed in, so a case can be read
// directly as before and after.
PriceChangeImpact impactOf(int64_t before, int64_t after, int64_t days = 14) {
    PriceChangeImpact impact;
    impact.days = days;
    impact.territories = {sold("USA", before, after)};
    return impact;
}

TEST(PriceChangeTexts, CountsTextNamesWhatChanged) {
    PriceChangeEvent lowered;
    lowered.changes = {territoryChange("USA", 1.99, 0.99)};
    EXPECT_EQ(PriceChangeTexts::countsText(lowered), "1 country · 1 cheaper");
    PriceChangeEvent mixed;
    // Two rises and four first prices make the six; no price fell, so the text leaves the cheaper
    // part out instead of writing 0 cheaper.
    mixed.changes = {territoryChange("USA", 0.99, 1.99),        territoryChange("DEU", 0.99, 1.49),
                     territoryChange("FRA", std::nullopt, 1.0), territoryChange("ITA", std::nullopt, 1.0),
                     territoryChange("ESP", std::nullopt, 1.0), territoryChange("PRT", std::nullopt, 1.0)};
    EXPECT_EQ(PriceChangeTexts::countsText(mixed), "6 countries · 2 dearer · 4 newly priced");
}

TEST(PriceChangeTexts, SalesFigureJudgesOnlyEnoughUnits) {
    struct Case {
        int64_t before, after;
        Tone tone;
        std::optional<std::string> change;
        std::string days;
    };
    // The first two rows sit on either side of the limit for judging: 10 + 9 = 19 units is too
    // few, 10 + 10 = 20 is enough. The next two do the same for the tone, where a 3% rise stays
    // neutral and 4% counts as good. From 0 to 25 there is no percentage, since nothing can be
    // divided by zero, and so no tone either.
    const std::vector<Case> cases = {
        {10, 9, Tone::none, "▼ 10%", "14 days each side · too few to judge"},
        {10, 10, Tone::none, "0%", "14 days each side"},
        {100, 103, Tone::none, "▲ 3%", "14 days each side"},
        {100, 104, Tone::good, "▲ 4%", "14 days each side"},
        {100, 90, Tone::bad, "▼ 10%", "14 days each side"},
        {0, 25, Tone::none, std::nullopt, "14 days each side"},
    };
    for (const Case& c : cases) {
        const auto impact = impactOf(c.before, c.after);
        EXPECT_EQ(PriceChangeTexts::salesTone(impact), c.tone) << c.before << "→" << c.after;
        EXPECT_EQ(PriceChangeTexts::soldChangeText(impact), c.change) << c.before << "→" << c.after;
        EXPECT_EQ(PriceChangeTexts::daysText(impact), c.days) << c.before << "→" << c.after;
    }
    EXPECT_EQ(PriceChangeTexts::soldText(impactOf(10, 9)), "10 → 9 sold");
}

TEST(PriceChangeTexts, TerritoriesSplitBySalesAndScaleTheBars) {
    PriceChangeImpact impact;
    impact.days = 7;
    // FRA sold on one side only and still counts as sold; DEU and ITA, with zero on both sides,
    // are the quiet ones.
    impact.territories = {sold("USA", 3, 7), sold("DEU", 0, 0), sold("FRA", 0, 2), sold("ITA", 0, 0)};
    EXPECT_EQ(PriceChangeTexts::soldTerritories(impact).size(), 2u);
    EXPECT_EQ(PriceChangeTexts::quietTerritories(impact).size(), 2u);
    EXPECT_EQ(PriceChangeTexts::maxUnits(impact), 7);
    EXPECT_EQ(PriceChangeTexts::maxUnits(impactOf(1, 0)), 1);
    // The floor of 1 keeps the bar scale above zero when nothing was sold.
    EXPECT_EQ(PriceChangeTexts::maxUnits(impactOf(0, 0)), 1);
    // To scale, 1 of 100 units in 200 would be 2 wide; it is raised to 3 so that a sale stays
    // visible. Zero units get no such minimum, as the next line shows.
    EXPECT_EQ(PriceChangeTexts::barWidth(1, 100, 200), 3) << "one unit still shows";
    EXPECT_EQ(PriceChangeTexts::barWidth(0, 7, 200), 0);
    EXPECT_EQ(PriceChangeTexts::barWidth(7, 7, 200), 200);
    EXPECT_EQ(PriceChangeTexts::quietButtonText(1, false), "1 country with no sales either side");
    EXPECT_EQ(PriceChangeTexts::quietButtonText(3, false), "3 countries with no sales either side");
    EXPECT_EQ(PriceChangeTexts::quietButtonText(3, true), "Hide countries without sales");
    EXPECT_EQ(PriceChangeTexts::proceedsText(*PriceChangeTexts::quietTerritories(impact)[0]), "0 → 0");
}

TEST(PriceChangeTexts, PricesReadNoneWithoutAnAmountAndUSDWithoutACurrency) {
    EXPECT_EQ(PriceChangeTexts::moneyText(std::nullopt, "USD"), "none");
    // Comparing with MoneyText instead of a literal keeps the test independent of the locale's
    // number format.
    EXPECT_EQ(PriceChangeTexts::moneyText(0.99, ""), MoneyText::amount(0.99, "USD"));
    TerritoryPriceImpact fresh = sold("FRA", 0, 0);
    fresh.priceAfter = 1.99;
    EXPECT_EQ(PriceChangeTexts::priceText(fresh), "none → " + MoneyText::amount(1.99, "USD"));
    // Without an earlier price there is no base for a percentage, so the result is empty and not
    // 0%. Once priceBefore is 1.0, the step to 1.99 reads as 99%.
    EXPECT_FALSE(PriceChangeTexts::priceChangeText(fresh));
    fresh.priceBefore = 1.0;
    EXPECT_EQ(PriceChangeTexts::priceChangeText(fresh), "▲ 99%");
}

} // namespace
} // namespace lumo
