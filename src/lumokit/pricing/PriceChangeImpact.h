#pragma once

#include "pricing/PriceChangeEvent.h"
#include "store/SalesRow.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lumo {

// What one change did in one territory: units and proceeds in equal windows before and after.
struct TerritoryPriceImpact {
    std::string territory;
    std::optional<std::string> country; // the sales reports' code for the territory
    std::string currency;               // of the two prices
    std::optional<double> priceBefore;
    double priceAfter = 0;
    std::int64_t unitsBefore = 0;
    std::int64_t unitsAfter = 0;
    double proceedsBefore = 0; // units × proceeds per unit, in proceedsCurrency
    double proceedsAfter = 0;
    std::optional<std::string> proceedsCurrency;

    bool operator==(const TerritoryPriceImpact&) const = default;

    const std::string& id() const { return territory; }
    std::optional<double> priceChange() const;
    std::optional<double> unitsChange() const;
    bool hasSales() const;
};

// The measured effect of one price change event.
struct PriceChangeImpact {
    static constexpr std::int64_t minimumUnits = 20;

    PriceChangeEvent event;
    std::int64_t days = 0; // of each window; 0 when no day could be compared
    std::vector<TerritoryPriceImpact> territories; // most units first, then by territory

    std::int64_t unitsBefore() const;
    std::int64_t unitsAfter() const;
    bool hasEnoughSales() const;
    std::optional<double> unitsChange() const;

    // Measures the event over the n fetched days right after its day and the n right before it,
    // neither reaching the day of another event of the purchase (`nextDay`, `previousDay`).
    static PriceChangeImpact measure(const PriceChangeEvent& event, const std::vector<SalesRow>& rows,
                                     const std::set<std::string>& fetchedDays, std::int64_t window,
                                     const std::optional<std::string>& nextDay,
                                     const std::optional<std::string>& previousDay);
};

} // namespace lumo
