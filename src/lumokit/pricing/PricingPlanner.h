#pragma once

#include "store/CurrentPrice.h"
#include "store/PriceLevel.h"
#include "store/PricePoint.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// Prices that follow each territory's purchasing power: every territory gets one of the base
// territory's price points, whose equalization then gives the local price. Pure.
struct PricingPlanner {
    PricingPlanner() = delete;

    using Levels = std::map<std::string, PriceLevel>;

    static constexpr double fullPriceLevel = 0.9;
    static constexpr double floor = 0.35;
    static constexpr double tolerance = 0.15;

    // Territory → the base territory's point it should follow. Territories with a manual price (but
    // the base) stay out and keep theirs; empty when the base territory has no current price.
    static std::map<std::string, PricePoint> plan(const std::vector<CurrentPrice>& current,
                                                  const std::string& baseTerritory, const Levels& levels,
                                                  const std::vector<PricePoint>& basePoints);

    // The point nearest the target among those within tolerance that end the way prices in the
    // currency customarily end, else the nearest of all; earlier wins a tie. None for no points.
    static std::optional<PricePoint> nicePoint(const std::vector<PricePoint>& points,
                                               const std::optional<std::string>& currency, double target,
                                               double tolerance);

    // A territory's level relative to the base level, or none when either level is missing or
    // unusable (the base then counts as 1).
    static std::optional<double> relativeLevel(const Levels& levels, const std::string& territory,
                                               const std::string& baseTerritory);
};

} // namespace lumo
