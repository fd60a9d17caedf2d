/*
 * Builds price suggestions for one subscription and turns a saved plan into upload steps. read
 * fetches the current prices and hands PriceSuggestion::read two callbacks bound to the client and
 * the subscription. apply sends nothing: it compares saved, live and chosen prices territory by
 * territory and returns steps, warnings and blockers as data. Neither keeps state between calls;
 * the helpers pick the base territory, index price lists, check chosen point ids and write the
 * request body.
 */
#include "pricing/SubscriptionPricing.h"

#include "asc/AppStoreConnect.h"
#include "base/RecordJSON.h"
#include "base/Text.h"
#include "pricing/PriceSuggestion.h"
#include "pricing/SavedPricePlan.h"
#include "store/CurrentPrice.h"
#include "store/PriceLevel.h"
#include "store/PricePoint.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace lumo {

namespace {

// "USA" when it has a price, else the first territory (the list is sorted), else "USA".
std::string subscriptionBaseTerritory(const std::vector<CurrentPrice>& prices) {
    // The empty list is answered here too, because front() below must not be called on an empty
    // vector.
    if (prices.empty() || std::any_of(prices.begin(), prices.end(),
                                      [](const CurrentPrice& price) { return price.territory == "USA"; }))
        return "USA";
    return prices.front().territory;
}

// A territory listed twice keeps its first price.
std::map<std::string, CurrentPrice> pricesByTerritory(const std::vector<CurrentPrice>& prices) {
    std::map<std::string, CurrentPrice> map;
    // emplace leaves a key that is already there alone, which is what lets the first price win;
    // assigning through [] would keep the last.
    for (const CurrentPrice& price : prices)
        map.emplace(price.territory, price);
    return map;
}

// A JSON:API link to one resource: type "territories" with id "FRA" gives {"data": {"type":
// "territories", "id": "FRA"}}.
nlohmann::json subscriptionReference(const char* type, const std::string& id) {
    return {{"data", {{"type", type}, {"id", id}}}};
}

// startDate is sent as an explicit null, not left out. With preserveCurrentPrice true, existing
// subscribers keep what they pay now; with false the new price reaches them as well.
std::string subscriptionPriceBody(const std::string& subscriptionID, const std::string& pointID,
                                  const std::string& territory, bool preserveCurrentPrice) {
    return recordjson::compactText(
        {{"data",
          {{"type", "subscriptionPrices"},
           {"attributes", {{"startDate", nullptr}, {"preserveCurrentPrice", preserveCurrentPrice}}},
           {"relationships",
            {{"subscription", subscriptionReference("subscriptions", subscriptionID)},
             {"subscriptionPricePoint", subscriptionReference("subscriptionPricePoints", pointID)},
             {"territory", subscriptionReference("territories", territory)}}}}}});
}

// Why the chosen point id can't be sent for this territory of this subscription; none when it can.
std::optional<std::string> chosenPointBlocker(const std::string& pointID, const std::string& territory,
                                              const std::string& subscriptionID, const std::string& product) {
    // An id that can't be decoded or has no "t" is reported as unreadable. One that decodes but
    // has no "s", or whose "t" or "s" differs from the arguments, gets the message about another
    // country or product.
    const auto members = PricePoint::decodeID(pointID);
    if (!members || !members->contains("t")) return SavedPricePlan::unreadablePoint(product, territory);
    const auto s = members->find("s");
    if (members->at("t") == territory && s != members->end() && s->second == subscriptionID) return std::nullopt;
    return product + ": the saved price for " + territory + " belongs to another country or product.";
}

} // namespace

std::vector<PriceSuggestion> SubscriptionPricing::read(AppStoreConnect& client, const std::string& subscriptionID,
                                                       const std::map<std::string, PriceLevel>& levels,
                                                       const std::function<void(const std::string&)>& progress,
                                                       std::stop_token stop) {
    // The check is needed because calling an empty std::function throws, and the default argument
    // is an empty one.
    if (progress) progress("Reading current prices…");
    const std::vector<CurrentPrice> current = client.subscriptionPrices(subscriptionID, stop);
    return PriceSuggestion::read(
        current, subscriptionBaseTerritory(current), levels,
        [&](const std::string& territory) { return client.subscriptionPricePoints(subscriptionID, territory, stop); },
        [&](const std::string& pointID) { return client.subscriptionEqualizations(pointID, stop); }, progress);
}

// Each chosen territory meets the checks in a fixed order: point id, saved price, live price,
// unchanged choice, planned price. The first that applies settles it, so a territory ends as one
// blocker, one entry in the changed list, one step, or nothing.
UploadPlan SubscriptionPricing::apply(const std::string& subscriptionID, const std::string& product,
                                      const std::vector<CurrentPrice>& current,
                                      const std::optional<std::vector<CurrentPrice>>& live,
                                      const std::map<std::string, std::string>& chosen,
                                      const std::map<std::string, double>& prices, std::int64_t firstStepID) {
    const std::map<std::string, CurrentPrice> saved = pricesByTerritory(current);
    // Without a live list the check for moved prices is skipped altogether. A list that is present
    // but empty is different: each territory that reaches the check then counts as changed.
    const std::optional<std::map<std::string, CurrentPrice>> liveMap =
        live ? std::optional(pricesByTerritory(*live)) : std::nullopt;
    UploadPlan plan;
    std::vector<std::string> changed, higher;
    for (const auto& [territory, pointID] : chosen) {
        if (auto blocker = chosenPointBlocker(pointID, territory, subscriptionID, product)) {
            plan.blockers.push_back(std::move(*blocker));
            continue;
        }
        const auto savedPrice = saved.find(territory);
        if (savedPrice == saved.end()) {
            plan.blockers.push_back(product + ": no saved current price for " + territory +
                                    ". Open Pricing, press Suggest prices and save again.");
            continue;
        }
        if (liveMap) {
            const auto livePrice = liveMap->find(territory);
            // Point ids are compared, not amounts, and a territory that has vanished from the live
            // prices counts as changed too.
            if (livePrice == liveMap->end() || livePrice->second.point.id != savedPrice->second.point.id) {
                changed.push_back(territory);
                continue;
            }
        }
        // This stands after the live check, so a moved price is reported even where the plan keeps
        // the saved point, and before the planned price lookup, so an unchanged territory needs no
        // planned price.
        if (pointID == savedPrice->second.point.id) continue;
        const auto planned = prices.find(territory);
        if (planned == prices.end()) {
            plan.blockers.push_back(product + ": the saved plan for " + territory +
                                    " has no price. Open Pricing and save again.");
            continue;
        }
        // Decides who gets the new price. Saved 4.99 and planned 5.99 is a raise, so existing
        // subscribers are preserved; planned 3.99, or another point at the same 4.99, is not.
        const bool raised = planned->second > savedPrice->second.point.customerPrice;
        if (raised) higher.push_back(territory);
        UploadStep step;
        // The size is read before the step is added, so ids run without gaps over skipped
        // territories: with firstStepID 10 the first two steps get 10 and 11.
        step.id = firstStepID + static_cast<std::int64_t>(plan.steps.size());
        step.locale = territory;
        step.kind = UploadStep::Kind::setPrices;
        step.method = "POST";
        step.path = "/v1/subscriptionPrices";
        step.fields = {{"country", territory}};
        step.body = subscriptionPriceBody(subscriptionID, pointID, territory, raised);
        step.product = product;
        plan.steps.push_back(std::move(step));
    }
    if (!changed.empty())
        plan.warnings.push_back(product + ": " + Text::joined(changed, ", ") +
                                " changed in App Store Connect since you saved; those are left alone.");
    if (!plan.steps.empty()) {
        std::string note = product + ": lower subscription prices reach existing subscribers at their next renewal.";
        if (!higher.empty())
            note += " Higher prices in " + Text::joined(higher, ", ") + " apply to new subscribers only.";
        plan.warnings.push_back(std::move(note));
    }
    // Cleared only after the loop, so the plan lists the blocker of each failing territory at once
    // instead of stopping at the first. Warnings already added stay.
    if (!plan.blockers.empty()) plan.steps.clear();
    return plan;
}

} // namespace lumo
