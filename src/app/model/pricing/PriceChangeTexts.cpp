/*
 * Words and judges what a price change did to sales, from counts and amounts already gathered in
 * the impact. Two rules run through it: a percentage is given only where the earlier figure is
 * above zero, and a verdict only where enough units were sold. The territory lists hold pointers
 * into the impact passed in, so it must outlive them and its territories must stay unchanged. For
 * the bars, maxUnits supplies the scale that barWidth expects.
 */
#include "app/model/pricing/PriceChangeTexts.h"

#include "app/model/MoneyText.h"
#include "app/model/ValueTexts.h"

#include <algorithm>
#include <cmath>

namespace lumo {

namespace {

// Shared by salesTone and daysText, so the "too few to judge" note and the missing tone switch at
// the same total.
constexpr int64_t judgingMinimum = 20;

// Divides by the units before, so callers must first make sure these are above zero, as salesTone
// and soldChangeText do.
double unitsFraction(const PriceChangeImpact& impact) {
    const auto before = static_cast<double>(impact.unitsBefore());
    return (static_cast<double>(impact.unitsAfter()) - before) / before;
}

} // namespace

std::string PriceChangeTexts::countsText(const PriceChangeEvent& event) {
    const size_t countries = event.changes.size();
    std::string text = std::to_string(countries) + (countries == 1 ? " country" : " countries");
    // Appends to the text by reference and skips zero counts, so the line names only the kinds of
    // change that occurred.
    const auto part = [&text](int64_t count, const char* what) {
        if (count > 0) text += " · " + std::to_string(count) + what;
    };
    part(event.loweredCount(), " cheaper");
    part(event.raisedCount(), " dearer");
    part(event.newCount(), " newly priced");
    return text;
}

Tone PriceChangeTexts::salesTone(const PriceChangeImpact& impact) {
    const int64_t before = impact.unitsBefore();
    // 10 before and 9 after make 19, one short of the minimum, so there is no verdict. The second
    // test keeps unitsFraction from dividing by zero when all units came after.
    if (before + impact.unitsAfter() < judgingMinimum || before <= 0) return Tone::none;
    const double change = unitsFraction(impact);
    // From 100 to 102 units is within the 3 % and stays neutral; 100 to 104 is good, 100 to 96 is
    // bad.
    if (std::fabs(change) <= 0.03) return Tone::none;
    return change > 0 ? Tone::good : Tone::bad;
}

std::string PriceChangeTexts::soldText(const PriceChangeImpact& impact) {
    return std::to_string(impact.unitsBefore()) + " → " + std::to_string(impact.unitsAfter()) + " sold";
}

std::optional<std::string> PriceChangeTexts::soldChangeText(const PriceChangeImpact& impact) {
    if (impact.unitsBefore() < 1) return std::nullopt;
    return ValueTexts::percentChangeText(unitsFraction(impact));
}

std::string PriceChangeTexts::daysText(const PriceChangeImpact& impact) {
    const std::string days = std::to_string(impact.days) + " days each side";
    return impact.unitsBefore() + impact.unitsAfter() < judgingMinimum ? days + " · too few to judge" : days;
}

std::vector<const TerritoryPriceImpact*> PriceChangeTexts::soldTerritories(const PriceChangeImpact& impact) {
    std::vector<const TerritoryPriceImpact*> sold;
    for (const auto& territory : impact.territories)
        if (territory.unitsBefore + territory.unitsAfter > 0) sold.push_back(&territory);
    return sold;
}

std::vector<const TerritoryPriceImpact*> PriceChangeTexts::quietTerritories(const PriceChangeImpact& impact) {
    std::vector<const TerritoryPriceImpact*> quiet;
    // The exact opposite of the test in soldTerritories, so each territory lands in one of the two
    // lists; change both together.
    for (const auto& territory : impact.territories)
        if (territory.unitsBefore + territory.unitsAfter <= 0) quiet.push_back(&territory);
    return quiet;
}

int64_t PriceChangeTexts::maxUnits(const PriceChangeImpact& impact) {
    int64_t largest = 0;
    for (const TerritoryPriceImpact* territory : soldTerritories(impact))
        largest = std::max({largest, territory->unitsBefore, territory->unitsAfter});
    // Never below 1, so the result can be used as a divisor when nothing was sold.
    return largest < 2 ? 1 : largest;
}

std::string PriceChangeTexts::quietButtonText(size_t quiet, bool shown) {
    if (shown) return "Hide countries without sales";
    return std::to_string(quiet) + (quiet == 1 ? " country" : " countries") + " with no sales either side";
}

std::string PriceChangeTexts::noSalesText(int64_t days) {
    return "No sales of this product in these countries in the " + std::to_string(days) +
           " days before or after.";
}

std::string PriceChangeTexts::moneyText(const std::optional<double>& amount, const std::string& currency) {
    if (!amount) return "none";
    return MoneyText::amount(*amount, currency.empty() ? "USD" : currency);
}

std::string PriceChangeTexts::priceText(const TerritoryPriceImpact& territory) {
    return moneyText(territory.priceBefore, territory.currency) + " → " +
           moneyText(territory.priceAfter, territory.currency);
}

std::optional<std::string> PriceChangeTexts::priceChangeText(const TerritoryPriceImpact& territory) {
    // Presence is tested before the value is read, and a free earlier price has no percentage.
    // From 0.99 to 1.49 gives 0.50 / 0.99, about 0.51.
    if (!territory.priceBefore || *territory.priceBefore <= 0) return std::nullopt;
    return ValueTexts::percentChangeText((territory.priceAfter - *territory.priceBefore) /
                                         *territory.priceBefore);
}

std::string PriceChangeTexts::proceedsText(const TerritoryPriceImpact& territory) {
    if (territory.unitsBefore + territory.unitsAfter < 1) return "0 → 0";
    // A missing proceeds currency becomes an empty one, which moneyText shows as USD.
    const std::string currency = territory.proceedsCurrency.value_or("");
    return moneyText(territory.proceedsBefore, currency) + " → " +
           moneyText(territory.proceedsAfter, currency);
}

double PriceChangeTexts::barWidth(int64_t units, int64_t maxUnits, double width) {
    // Zero has to leave before the minimum below, or a side without sales would still get a bar of
    // 3.
    if (units <= 0) return 0;
    // On a width of 200 with 100 as the most units, 50 units give 100, while 1 unit gives 2 and is
    // raised to 3.
    return std::max(3.0,
                    width * static_cast<double>(units) / static_cast<double>(std::max<int64_t>(1, maxUnits)));
}

} // namespace lumo
