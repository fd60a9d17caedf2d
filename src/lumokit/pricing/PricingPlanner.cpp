/*
 * Chooses, for each territory that follows the plan, a point from the base territory's price list.
 * The plan method scales the base price by the territory's relative level, held between a floor
 * and full price, then looks for a customary price near that target. The search runs in whole
 * hundredths and has two forms, a binary search for ascending lists and a full scan for others,
 * which must agree on every choice, ties included. A change to one form therefore needs the same
 * change in the other.
 */
#include "pricing/PricingPlanner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace lumo {

namespace {

// A missing currency counts as outside the list, which lets .90 and .95 through as well.
bool hasTwoEndings(const std::optional<std::string>& currency) {
    static constexpr std::array<std::string_view, 6> twoEndings{"USD", "EUR", "GBP", "CAD", "AUD", "NZD"};
    return currency && std::find(twoEndings.begin(), twoEndings.end(), *currency) != twoEndings.end();
}

// Prices end in .99 or .49 (and .90 or .95 outside the six currencies), or are whole amounts ending
// in 9, or whole multiples of 50 from 100 up.
bool hasCustomaryEnding(std::int64_t cents, bool twoEndings) {
    // 900 has ending 0 and whole 9, so it passes; 15000 passes as 150, a multiple of 50; 5000
    // fails because 50 is below 100.
    const std::int64_t ending = std::llabs(cents % 100);
    if (ending != 0) {
        if (ending == 99 || ending == 49) return true;
        return !twoEndings && (ending == 90 || ending == 95);
    }
    const std::int64_t whole = cents / 100;
    return std::llabs(whole % 10) == 9 || (whole >= 100 && whole % 50 == 0);
}

// The index of the chosen point among prices given in hundredths: the nearest candidate (within
// `allowed` of the target and customarily ended), else the nearest of all; the earlier wins a tie.
std::size_t nearestNicePriceScan(const std::vector<std::int64_t>& cents, bool twoEndings, double targetCents,
                                 double allowed) {
    // An index equal to the size means no candidate yet; the return relies on it to fall back to
    // the nearest price.
    std::size_t nearest = 0, nearestCandidate = cents.size();
    double nearestDistance = 0, candidateDistance = 0;
    for (std::size_t i = 0; i < cents.size(); ++i) {
        const double distance = std::fabs(static_cast<double>(cents[i]) - targetCents);
        // The strict comparison keeps the earlier of two equally distant prices.
        if (i == 0 || distance < nearestDistance) {
            nearest = i;
            nearestDistance = distance;
        }
        // With a target of 350 and 52.5 allowed, 349 wins over 350 itself: it is 1 away and ends
        // in 49, while 350 has no customary ending.
        if (distance <= allowed && (nearestCandidate == cents.size() || distance < candidateDistance) &&
            hasCustomaryEnding(cents[i], twoEndings)) {
            nearestCandidate = i;
            candidateDistance = distance;
        }
    }
    return nearestCandidate < cents.size() ? nearestCandidate : nearest;
}

// The same choice over prices in ascending order (as App Store Connect's points are sorted), which
// only looks near the target: the same point, found in logarithmic time.
std::size_t nearestNicePriceSorted(const std::vector<std::int64_t>& cents, bool twoEndings, double targetCents,
                                   double allowed) {
    const auto distanceTo = [&](std::size_t i) { return std::fabs(static_cast<double>(cents[i]) - targetCents); };
    const auto firstAtLeast = [&](double value) {
        return static_cast<std::size_t>(
            std::lower_bound(cents.begin(), cents.end(), value,
                             [](std::int64_t price, double bound) { return static_cast<double>(price) < bound; }) -
            cents.begin());
    };
    std::size_t candidate = cents.size();
    // Starting one hundredth early keeps rounding in the subtraction from skipping a price on the
    // edge; the distance test below still decides.
    for (std::size_t i = firstAtLeast(targetCents - allowed - 1); i < cents.size(); ++i) {
        const double distance = distanceTo(i);
        // Prices ascend, so once one above the target is too far, the rest are too.
        if (static_cast<double>(cents[i]) > targetCents && distance > allowed) break;
        if (distance <= allowed && (candidate == cents.size() || distance < distanceTo(candidate)) &&
            hasCustomaryEnding(cents[i], twoEndings))
            candidate = i;
    }
    if (candidate < cents.size()) return candidate;
    // No candidate was found, so the nearest price of all is one of the two neighbours of the
    // target.
    const std::size_t above = firstAtLeast(targetCents);
    if (above == 0) return 0;
    // The first of the run of equal prices just below the target, which wins a tie with the one above.
    std::size_t below = above - 1;
    // For 99, 199, 199, 299 and a target of 249, below moves from index 2 to 1, then wins the tie
    // at distance 50, just as the scan would choose.
    while (below > 0 && cents[below - 1] == cents[below])
        --below;
    return above == cents.size() || distanceTo(below) <= distanceTo(above) ? below : above;
}

std::size_t nearestNicePrice(const std::vector<std::int64_t>& cents, bool ascending, bool twoEndings,
                             double targetCents, double allowed) {
    return ascending ? nearestNicePriceSorted(cents, twoEndings, targetCents, allowed)
                     : nearestNicePriceScan(cents, twoEndings, targetCents, allowed);
}

std::vector<std::int64_t> centsOf(const std::vector<PricePoint>& points) {
    std::vector<std::int64_t> cents;
    cents.reserve(points.size());
    for (const PricePoint& point : points)
        cents.push_back(point.customerCents());
    return cents;
}

} // namespace

// A level of 0.6 over a base of 1.2 gives 0.5. Only an unusable level of the territory itself
// yields none; without a usable base level the territory's own figure is returned undivided.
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
    const std::vector<std::int64_t> cents = centsOf(points);
    // Tolerance is a share of the target, so the allowed distance grows with the price: 0.15 of
    // 350 is 52.5. The order is checked on each call because callers may pass points in any order.
    return points[nearestNicePrice(cents, std::is_sorted(cents.begin(), cents.end()), hasTwoEndings(currency),
                                   targetCents, tolerance * targetCents)];
}

std::map<std::string, PricePoint> PricingPlanner::plan(const std::vector<CurrentPrice>& current,
                                                       const std::string& baseTerritory, const Levels& levels,
                                                       const std::vector<PricePoint>& basePoints) {
    const auto base = std::find_if(current.begin(), current.end(),
                                   [&](const CurrentPrice& price) { return price.territory == baseTerritory; });
    if (base == current.end()) return {};
    const double basePrice = base->point.customerPrice;
    const std::vector<std::int64_t> cents = centsOf(basePoints);
    // The list, its order and the ending rule are the same for every territory, so they are worked
    // out once before the loop.
    const bool ascending = std::is_sorted(cents.begin(), cents.end());
    // Compared in hundredths, which avoids testing floating-point prices for equality.
    const auto samePoint = std::find(cents.begin(), cents.end(), base->point.customerCents());
    const bool twoEndings = hasTwoEndings(base->currency);

    std::map<std::string, PricePoint> chosen;
    for (const CurrentPrice& price : current) {
        const bool isBase = price.territory == baseTerritory;
        if (price.manual && !isBase) continue;
        double share = 1;
        if (!isBase) {
            // A level of 0.2 is raised to 0.35 and 0.6 is used as it is, while 0.95 or no level at
            // all leaves the share at 1.
            if (const std::optional<double> level = relativeLevel(levels, price.territory, baseTerritory)) {
                if (*level < fullPriceLevel) share = *level >= floor ? *level : floor;
            }
        }
        if (basePoints.empty()) continue;
        std::size_t index = 0;
        // The exact comparison works because share is either the literal 1 or a value below
        // fullPriceLevel. A full-price territory thus keeps the base price even when its ending
        // isn't customary; the search runs only if the list lacks that price.
        if (share == 1 && samePoint != cents.end()) {
            index = static_cast<std::size_t>(samePoint - cents.begin());
        } else {
            // A base price of 9.99 at share 0.35 aims at 349.65 hundredths, with about 52.4
            // allowed either way.
            const double targetCents = basePrice * share * 100;
            index = nearestNicePrice(cents, ascending, twoEndings, targetCents, tolerance * targetCents);
        }
        chosen.insert_or_assign(price.territory, basePoints[index]);
    }
    return chosen;
}

} // namespace lumo
