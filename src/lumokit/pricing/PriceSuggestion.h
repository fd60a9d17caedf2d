#pragma once

#include "store/CurrentPrice.h"
#include "store/PricePoint.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

struct PriceLevel;

// The planned price of one territory of a purchase.
struct PriceSuggestion {
    std::string territory;
    std::string currency;
    std::optional<CurrentPrice> current;
    // The territory's price level divided by the base territory's; none without a usable level.
    std::optional<double> level;
    // In the base territory's currency; for a territory the plan leaves out, its own current price.
    double target = 0;
    std::optional<PricePoint> suggested; // in the territory's own currency

    bool operator==(const PriceSuggestion&) const = default;

    // (suggested − current) ÷ current customer price, when both exist and the current price is
    // above 0; 0.12 is 12 % more.
    std::optional<double> change() const;

    // One row per current price, in order: a planned territory targets its planned base point and
    // is suggested that point's equalization in its own territory (the base point itself in the
    // base); a territory outside the plan keeps its own price.
    static std::vector<PriceSuggestion> rows(const std::vector<CurrentPrice>& current, const std::string& base,
                                             const std::map<std::string, PriceLevel>& levels,
                                             const std::map<std::string, PricePoint>& plan,
                                             const std::map<std::string, std::map<std::string, PricePoint>>& tiers);

    // The rows of a product whose current prices are known: the base territory's points, the plan
    // over the levels and the equalizations of each planned tier, read once each through the
    // given readers; `progress` hears a sentence before each read.
    using PointsReader = std::function<std::vector<PricePoint>(const std::string& territory)>;
    using TierReader = std::function<std::map<std::string, PricePoint>(const std::string& pointID)>;
    static std::vector<PriceSuggestion> read(const std::vector<CurrentPrice>& current, const std::string& base,
                                             const std::map<std::string, PriceLevel>& levels,
                                             const PointsReader& basePoints, const TierReader& equalizations,
                                             const std::function<void(const std::string&)>& progress);
};

} // namespace lumo
