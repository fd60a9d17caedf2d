#include "pricing/PriceChangeImpact.h"

#include "base/LocaleData.h"
#include "base/Saturating.h"
#include "base/Text.h"
#include "base/UTCDays.h"
#include "store/Catalog.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace lumo {

namespace {

// Proceeds are summed in millionths, so the totals do not depend on the order of the rows.
constexpr double proceedsScale = 1e6;

// One unit's proceeds in millionths. A value beyond what the integer holds stops at its limit; one
// that is no number counts nothing.
std::int64_t millionths(double proceeds) {
    const double scaled = std::round(proceeds * proceedsScale);
    if (std::isnan(scaled)) return 0;
    constexpr double limit = 9.2e18; // just under 2^63, so the conversion is defined
    return static_cast<std::int64_t>(std::clamp(scaled, -limit, limit));
}

struct CountrySales {
    std::int64_t units[2] = {0, 0};  // before, after
    std::int64_t proceeds[2] = {0, 0}; // millionths
    std::optional<std::string> currency;
};

// Territory → the sales reports' country. The catalog names regions with two letters and App
// Store Connect names territories with three, so both forms of each region map to its country.
const std::map<std::string, std::string>& reportCountries() {
    static const std::map<std::string, std::string> countries = [] {
        std::map<std::string, std::string> map;
        for (const Storefront& storefront : Catalog::storefronts()) {
            if (!storefront.country) continue;
            const std::string country = Text::uppercased(*storefront.country);
            map.emplace(storefront.region, country);
            if (const auto alpha3 = LocaleData::alpha3Region(storefront.region)) map.emplace(*alpha3, country);
        }
        return map;
    }();
    return countries;
}

// The event's day shifted by `days`; none when the day is not a real day.
std::optional<std::string> dayFrom(const PriceChangeEvent& event, std::int64_t days) {
    if (const auto shifted = UTCDays::adding(event.day, days)) return shifted;
    try {
        return UTCDays::adding(UTCDays::format(event.changedAt), days);
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
}

// The window days on one side (+1 after, -1 before), at most `limit` of them.
std::vector<std::string> windowDays(const PriceChangeEvent& event, int direction, std::int64_t limit,
                                    const std::set<std::string>& fetched, const std::optional<std::string>& bound) {
    std::vector<std::string> days;
    for (std::int64_t k = 1; k <= limit; ++k) {
        const std::optional<std::string> day = dayFrom(event, direction * k);
        if (!day || !fetched.count(*day)) break;
        if (bound && (direction > 0 ? *day >= *bound : *day <= *bound)) break;
        days.push_back(*day);
    }
    return days;
}

std::map<std::string, CountrySales> salesByCountry(const std::optional<std::string>& sku,
                                                   const std::vector<SalesRow>& rows,
                                                   const std::set<std::string>& before,
                                                   const std::set<std::string>& after) {
    std::map<std::string, CountrySales> sales;
    if (!sku || sku->empty()) return sales;
    for (const SalesRow& row : rows) {
        if (row.sku != *sku) continue;
        const int side = after.count(row.date) ? 1 : before.count(row.date) ? 0 : -1;
        if (side < 0) continue;
        CountrySales& country = sales[row.country];
        country.units[side] = saturatingAdd(country.units[side], row.units);
        country.proceeds[side] =
            saturatingAdd(country.proceeds[side], saturatingMultiply(millionths(row.proceeds), row.units));
        if (!country.currency && !row.currency.empty()) country.currency = row.currency;
    }
    return sales;
}

} // namespace

std::optional<double> TerritoryPriceImpact::priceChange() const {
    if (!priceBefore || *priceBefore <= 0) return std::nullopt;
    return (priceAfter - *priceBefore) / *priceBefore;
}

std::optional<double> TerritoryPriceImpact::unitsChange() const {
    if (unitsBefore <= 0) return std::nullopt;
    return (static_cast<double>(unitsAfter) - static_cast<double>(unitsBefore)) /
           static_cast<double>(unitsBefore);
}

bool TerritoryPriceImpact::hasSales() const {
    return saturatingAdd(unitsBefore, unitsAfter) > 0;
}

std::int64_t PriceChangeImpact::unitsBefore() const {
    std::int64_t sum = 0;
    for (const TerritoryPriceImpact& territory : territories)
        sum = saturatingAdd(sum, territory.unitsBefore);
    return sum;
}

std::int64_t PriceChangeImpact::unitsAfter() const {
    std::int64_t sum = 0;
    for (const TerritoryPriceImpact& territory : territories)
        sum = saturatingAdd(sum, territory.unitsAfter);
    return sum;
}

bool PriceChangeImpact::hasEnoughSales() const {
    return saturatingAdd(unitsBefore(), unitsAfter()) >= minimumUnits;
}

std::optional<double> PriceChangeImpact::unitsChange() const {
    const std::int64_t before = unitsBefore();
    if (before <= 0) return std::nullopt;
    return (static_cast<double>(unitsAfter()) - static_cast<double>(before)) / static_cast<double>(before);
}

PriceChangeImpact PriceChangeImpact::measure(const PriceChangeEvent& event, const std::vector<SalesRow>& rows,
                                             const std::set<std::string>& fetchedDays, std::int64_t window,
                                             const std::optional<std::string>& nextDay,
                                             const std::optional<std::string>& previousDay) {
    const std::int64_t n = std::max<std::int64_t>(window, 1);
    const std::vector<std::string> afterDays = windowDays(event, 1, n, fetchedDays, nextDay);
    const std::vector<std::string> beforeDays =
        windowDays(event, -1, static_cast<std::int64_t>(afterDays.size()), fetchedDays, previousDay);
    const std::set<std::string> before(beforeDays.begin(), beforeDays.end());
    const std::set<std::string> after(afterDays.begin(), afterDays.begin() + static_cast<std::ptrdiff_t>(before.size()));
    const std::map<std::string, CountrySales> sales = salesByCountry(event.sku, rows, before, after);

    PriceChangeImpact impact{event, static_cast<std::int64_t>(before.size()), {}};
    for (const PriceChange& change : event.changes) {
        TerritoryPriceImpact territory{change.territory, std::nullopt, change.currency, change.before, change.after,
                                       0, 0, 0, 0, std::nullopt};
        if (const auto country = reportCountries().find(change.territory); country != reportCountries().end()) {
            territory.country = country->second;
            if (const auto sold = sales.find(country->second); sold != sales.end()) {
                territory.unitsBefore = sold->second.units[0];
                territory.unitsAfter = sold->second.units[1];
                territory.proceedsBefore = static_cast<double>(sold->second.proceeds[0]) / proceedsScale;
                territory.proceedsAfter = static_cast<double>(sold->second.proceeds[1]) / proceedsScale;
                territory.proceedsCurrency = sold->second.currency;
            }
        }
        impact.territories.push_back(std::move(territory));
    }
    std::stable_sort(impact.territories.begin(), impact.territories.end(),
                     [](const TerritoryPriceImpact& a, const TerritoryPriceImpact& b) {
                         const std::int64_t sumA = saturatingAdd(a.unitsBefore, a.unitsAfter),
                                            sumB = saturatingAdd(b.unitsBefore, b.unitsAfter);
                         if (sumA != sumB) return sumA > sumB;
                         return a.territory < b.territory;
                     });
    return impact;
}

} // namespace lumo
