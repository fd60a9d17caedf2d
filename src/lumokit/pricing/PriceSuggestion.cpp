/*
 * Turns a product's current prices into rows that set each one beside its planned price. The read
 * method drives the flow: it has PricingPlanner choose base-territory points from the current
 * prices and levels, fetches the equalizations of the points chosen, then hands everything to
 * rows. That step does no reading of its own and builds each row through suggestionFor. Reading
 * comes first because tiers can only be looked up by the ids the plan yields.
 */
#include "pricing/PriceSuggestion.h"

#include "pricing/PricingPlanner.h"
#include "store/PriceLevel.h"

#include <set>

namespace lumo {

namespace {

PriceSuggestion suggestionFor(const CurrentPrice& price, const std::string& base,
                              const std::map<std::string, PriceLevel>& levels,
                              const std::map<std::string, PricePoint>& plan,
                              const std::map<std::string, std::map<std::string, PricePoint>>& tiers) {
    // The level is stored as computed, without the planner's floor: a territory at 0.2 shows 0.2
    // though its target follows 0.35.
    PriceSuggestion row{price.territory, price.currency, price,
                        PricingPlanner::relativeLevel(levels, price.territory, base), 0, std::nullopt};
    const auto planned = plan.find(price.territory);
    if (planned == plan.end()) {
        // Suggested equals current here, so change() gives 0 for a price above 0.
        row.target = price.point.customerPrice;
        row.suggested = price.point;
        return row;
    }
    row.target = planned->second.customerPrice;
    if (price.territory == base) {
        row.suggested = planned->second;
    } else if (const auto tier = tiers.find(planned->second.id); tier != tiers.end()) {
        if (const auto local = tier->second.find(price.territory); local != tier->second.end())
            row.suggested = local->second;
    }
    return row;
}

} // namespace

std::optional<double> PriceSuggestion::change() const {
    // The target can't stand in for a missing suggestion, since it is in the base currency.
    if (!suggested || !current || current->point.customerPrice <= 0) return std::nullopt;
    return (suggested->customerPrice - current->point.customerPrice) / current->point.customerPrice;
}

std::vector<PriceSuggestion> PriceSuggestion::rows(const std::vector<CurrentPrice>& current, const std::string& base,
                                                   const std::map<std::string, PriceLevel>& levels,
                                                   const std::map<std::string, PricePoint>& plan,
                                                   const std::map<std::string, std::map<std::string, PricePoint>>& tiers) {
    std::vector<PriceSuggestion> rows;
    rows.reserve(current.size());
    for (const CurrentPrice& price : current)
        rows.push_back(suggestionFor(price, base, levels, plan, tiers));
    return rows;
}

} // namespace lumo

namespace lumo {

std::vector<PriceSuggestion> PriceSuggestion::read(const std::vector<CurrentPrice>& current, const std::string& base,
                                                   const std::map<std::string, PriceLevel>& levels,
                                                   const PointsReader& basePoints, const TierReader& equalizations,
                                                   const std::function<void(const std::string&)>& progress) {
    // Takes a callable, so the sentence is built only when someone listens.
    const auto say = [&](const auto& text) {
        if (progress) progress(text());
    };
    say([&] { return "Reading " + base + " price points…"; });
    const std::map<std::string, PricePoint> plan = PricingPlanner::plan(current, base, levels, basePoints(base));

    // Territories often share a point, and the set reduces them to one read per id: three
    // territories on two points make two reads.
    std::set<std::string> tierIDs;
    for (const auto& [territory, point] : plan)
        tierIDs.insert(point.id);
    std::map<std::string, std::map<std::string, PricePoint>> tiers;
    std::size_t index = 0;
    for (const std::string& id : tierIDs) {
        ++index;
        say([&] {
            return "Reading price tier " + std::to_string(index) + " of " + std::to_string(tierIDs.size()) + "…";
        });
        tiers.emplace(id, equalizations(id));
    }
    return rows(current, base, levels, plan, tiers);
}

} // namespace lumo
