#include "pricing/PricingPlanner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace lumo {

namespace {

bool hasTwoEndings(const std::optional<std::string>& currency) {
    static constexpr std::array<std::string_view, 6> twoEndings{"USD", "EUR", "GBP", "CAD", "AUD", "NZD"};
    return currency && std::find(twoEndings.begin(), twoEndings.end(), *currency) != twoEndings.end();
}

// Prices end in .99 or .49 (and .90 or .95 outside the six currencies), or are whole amounts ending
// in 9, or whole multiples of 50 from 100 up.
bool hasCustomaryEnding(std::int64_t cents, bool twoEndings) {
    const std::int64_t ending = std::llabs(cents % 100);
    if (ending != 0) {
        if (ending == 99 || ending == 49) return true;
        return !twoEndings && (ending == 90 || ending == 95);
    }
    const std::int64_t whole = cents / 100;
    return std::llabs(whole % 10) == 9 || (whole >= 100 && whole % 50 == 0);
}

const PricePoint* nearestPoint(const std::vector<const PricePoint*>& points, double targetCents) {
    const PricePoint* best = nullptr;
    double bestDistance = 0;
    for (const PricePoint* point : points) {
        const double distance = std::fabs(static_cast<double>(point->customerCents()) - targetCents);
        if (!best || distance < bestDistance) {
            best = point;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace

std::optional<double> PricingPlanner::relativeLevel(const Levels& levels, const std::string& territory,
                                                    const std::string& baseTerritory) {
    const auto level = levels.find(territory);
    if (level == levels.end() || !level->second.isUsable()) return std::nullopt;
    double base = 1;
    if (const auto found = levels.find(baseTerritory); found != levels.end() && found->second.isUsable())
        base = found->second.relative();
    return level->second.relative() / base;
}

std::optional<PricePoint> PricingPlanner::nicePoint(const std::vector<PricePoint>& points,
                                                    const std::optional<std::string>& currency, double target,
                                                    double tolerance) {
    if (points.empty()) return std::nullopt;
    // Distances are measured in hundredths, the unit every price is compared in.
    const double targetCents = target * 100;
    const double allowed = tolerance * targetCents;
    const bool twoEndings = hasTwoEndings(currency);
    std::vector<const PricePoint*> candidates;
    std::vector<const PricePoint*> every;
    for (const PricePoint& point : points) {
        every.push_back(&point);
        const std::int64_t cents = point.customerCents();
        if (std::fabs(static_cast<double>(cents) - targetCents) <= allowed && hasCustomaryEnding(cents, twoEndings))
            candidates.push_back(&point);
    }
    return *nearestPoint(candidates.empty() ? every : candidates, targetCents);
}

std::map<std::string, PricePoint> PricingPlanner::plan(const std::vector<CurrentPrice>& current,
                                                       const std::string& baseTerritory, const Levels& levels,
                                                       const std::vector<PricePoint>& basePoints) {
    const auto base = std::find_if(current.begin(), current.end(),
                                   [&](const CurrentPrice& price) { return price.territory == baseTerritory; });
    if (base == current.end()) return {};
    const double basePrice = base->point.customerPrice;
    const std::int64_t baseCents = base->point.customerCents();
    const auto samePoint = std::find_if(basePoints.begin(), basePoints.end(),
                                        [&](const PricePoint& point) { return point.customerCents() == baseCents; });
    const std::optional<std::string> currency = base->currency;

    std::map<std::string, PricePoint> chosen;
    for (const CurrentPrice& price : current) {
        const bool isBase = price.territory == baseTerritory;
        if (price.manual && !isBase) continue;
        double share = 1;
        if (!isBase) {
            if (const std::optional<double> level = relativeLevel(levels, price.territory, baseTerritory)) {
                if (*level < fullPriceLevel) share = *level >= floor ? *level : floor;
            }
        }
        std::optional<PricePoint> point;
        if (share == 1 && samePoint != basePoints.end()) point = *samePoint;
        else point = nicePoint(basePoints, currency, basePrice * share, tolerance);
        if (point) chosen[price.territory] = std::move(*point);
    }
    return chosen;
}

} // namespace lumo
