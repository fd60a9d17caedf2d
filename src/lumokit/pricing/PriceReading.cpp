// The reading of an in-app purchase's prices for a price plan: an operation of the App Store
// Connect client that stands on the planner, so it lives with the planner.
#include "asc/AppStoreConnect.h"
#include "pricing/PriceSuggestion.h"
#include "pricing/PricingPlanner.h"
#include "store/CurrentPrice.h"
#include "store/PriceLevel.h"

#include <algorithm>
#include <set>

namespace lumo {

namespace {

// "USA" when it has a manual price, else the first territory with one, else "USA".
std::string pricingBaseTerritory(const std::vector<CurrentPrice>& prices) {
    const auto manualIn = [&](const std::string& territory) {
        return std::any_of(prices.begin(), prices.end(), [&](const CurrentPrice& price) {
            return price.manual && price.territory == territory;
        });
    };
    if (manualIn("USA")) return "USA";
    const auto first = std::find_if(prices.begin(), prices.end(), [](const CurrentPrice& price) { return price.manual; });
    return first == prices.end() ? "USA" : first->territory;
}

} // namespace

std::vector<PriceSuggestion> AppStoreConnect::readPricing(const std::string& purchaseID,
                                                          const std::map<std::string, PriceLevel>& levels,
                                                          const std::function<void(const std::string&)>& progress,
                                                          std::stop_token stop) {
    const auto say = [&](const auto& text) {
        if (progress) progress(text());
    };
    say([] { return std::string("Reading current prices…"); });
    const std::vector<CurrentPrice> current = currentPrices(purchaseID, stop);
    const std::string base = pricingBaseTerritory(current);
    say([&] { return "Reading " + base + " price points…"; });
    const std::vector<PricePoint> basePoints = pricePoints(purchaseID, base, stop);
    const std::map<std::string, PricePoint> plan = PricingPlanner::plan(current, base, levels, basePoints);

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
        tiers.emplace(id, equalizations(id, stop));
    }

    return PriceSuggestion::rows(current, base, levels, plan, tiers);
}

} // namespace lumo
