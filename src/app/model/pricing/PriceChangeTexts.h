#pragma once

#include "app/model/Tone.h"
#include "pricing/PriceChangeImpact.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// The texts, verdicts and scales of the list of price changes sent and their effect on sales.
struct PriceChangeTexts {
    PriceChangeTexts() = delete;

    // "5 countries · 3 cheaper · 2 newly priced".
    static std::string countsText(const PriceChangeEvent& event);
    // Good or bad for a change of more than 3 % with at least 20 units and some before; else none.
    static Tone salesTone(const PriceChangeImpact& impact);
    // "10 → 9 sold".
    static std::string soldText(const PriceChangeImpact& impact);
    // The change in units, none without units before.
    static std::optional<std::string> soldChangeText(const PriceChangeImpact& impact);
    // "28 days each side", with " · too few to judge" under 20 units.
    static std::string daysText(const PriceChangeImpact& impact);

    // Territories with units on either side, and those without, each in the impact's order.
    static std::vector<const TerritoryPriceImpact*> soldTerritories(const PriceChangeImpact& impact);
    static std::vector<const TerritoryPriceImpact*> quietTerritories(const PriceChangeImpact& impact);
    // The full length of the unit bars: the most units on either side, at least 1.
    static int64_t maxUnits(const PriceChangeImpact& impact);
    // "3 countries with no sales either side", or the hide label while they are shown.
    static std::string quietButtonText(size_t quiet, bool shown);
    static std::string noSalesText(int64_t days);

    // "none" for no amount; else the amount in the currency ("USD" when empty).
    static std::string moneyText(const std::optional<double>& amount, const std::string& currency);
    // "$0.99 → $1.49".
    static std::string priceText(const TerritoryPriceImpact& territory);
    // The price's change, none without an earlier price above 0.
    static std::optional<std::string> priceChangeText(const TerritoryPriceImpact& territory);
    // "0 → 0" without units; else proceeds before → after.
    static std::string proceedsText(const TerritoryPriceImpact& territory);
    // A bar's width for `units` on a bar of `width`: at least 3 for any unit, 0 for none.
    static double barWidth(int64_t units, int64_t maxUnits, double width);
};

} // namespace lumo
