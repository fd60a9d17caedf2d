#include "pricing/SavedPricePlan.h"

#include "base/LumoError.h"
#include "base/RecordJSON.h"

#include <algorithm>
#include <cmath>

namespace lumo {

using namespace recordjson;

namespace {

constexpr const char* planRecord = "The saved price plan";
// More territories than the App Store has (about 175) means the setting is not a plan.
constexpr std::size_t planEntryLimit = 1000;

// The base of the schedule: the first manual price of "USA", else the first manual price.
const CurrentPrice* scheduleBase(const std::vector<CurrentPrice>& current) {
    const CurrentPrice* firstManual = nullptr;
    for (const CurrentPrice& price : current) {
        if (!price.manual) continue;
        if (price.territory == "USA") return &price;
        if (!firstManual) firstManual = &price;
    }
    return firstManual;
}

// The territory a price point id names ("t"); none when the id does not decode or names none.
std::optional<std::string> pointTerritory(const std::string& pointID) {
    const auto members = PricePoint::decodeID(pointID);
    if (!members) return std::nullopt;
    const auto territory = members->find("t");
    if (territory == members->end()) return std::nullopt;
    return territory->second;
}

nlohmann::json scheduleReference(const char* type, const std::string& id) {
    return {{"data", {{"type", type}, {"id", id}}}};
}

std::string scheduleBody(const std::string& purchaseID, const std::string& baseTerritory,
                         const std::map<std::string, std::string>& manual) {
    nlohmann::json references = nlohmann::json::array();
    nlohmann::json included = nlohmann::json::array();
    std::size_t position = 0;
    for (const auto& [territory, pointID] : manual) {
        const std::string localID = "${p" + std::to_string(position++) + "-" + territory + "}";
        references.push_back({{"type", "inAppPurchasePrices"}, {"id", localID}});
        included.push_back(
            {{"type", "inAppPurchasePrices"},
             {"id", localID},
             {"attributes", {{"startDate", nullptr}}},
             {"relationships",
              {{"inAppPurchaseV2", scheduleReference("inAppPurchases", purchaseID)},
               {"inAppPurchasePricePoint", scheduleReference("inAppPurchasePricePoints", pointID)}}}});
    }
    const nlohmann::json document = {
        {"data",
         {{"type", "inAppPurchasePriceSchedules"},
          {"relationships",
           {{"inAppPurchase", scheduleReference("inAppPurchases", purchaseID)},
            {"baseTerritory", scheduleReference("territories", baseTerritory)},
            {"manualPrices", {{"data", references}}}}}}},
        {"included", included}};
    return compactText(document); // nlohmann's objects keep their keys sorted
}

std::vector<CurrentPrice> planPrices(const nlohmann::json& json, const char* key) {
    const nlohmann::json& list = requiredArray(json, planRecord, key);
    if (list.size() > planEntryLimit)
        throw LumoError::badData(std::string(planRecord) + " lists too many prices under \"" + key + "\".");
    std::vector<CurrentPrice> prices;
    for (const nlohmann::json& price : list)
        prices.push_back(CurrentPrice::fromJSON(price));
    return prices;
}

std::map<std::string, std::string> planChoices(const nlohmann::json& json) {
    const auto found = json.find("chosen");
    if (found == json.end() || !found->is_object() || found->size() > planEntryLimit)
        throw LumoError::badData(std::string(planRecord) + " has no usable \"chosen\" map.");
    std::map<std::string, std::string> chosen;
    for (const auto& [territory, point] : found->items()) {
        if (!point.is_string())
            throw LumoError::badData(std::string(planRecord) + " chooses no price point id for " + territory + ".");
        chosen.emplace(territory, point.get<std::string>());
    }
    return chosen;
}

std::optional<std::map<std::string, double>> planCustomerPrices(const nlohmann::json& json) {
    const auto found = json.find("prices");
    if (found == json.end() || found->is_null()) return std::nullopt;
    if (!found->is_object() || found->size() > planEntryLimit)
        throw LumoError::badData(std::string(planRecord) + " has a \"prices\" value that is not a map of prices.");
    std::map<std::string, double> prices;
    for (const auto& [territory, price] : found->items()) {
        if (!price.is_number() || !std::isfinite(price.get<double>()))
            throw LumoError::badData(std::string(planRecord) + " has no usable price for " + territory + ".");
        prices.emplace(territory, price.get<double>());
    }
    return prices;
}

} // namespace

SavedPricePlan SavedPricePlan::make(const std::string& productID, const std::map<std::string, std::string>& chosen,
                                    const std::vector<CurrentPrice>& current, double readAt, bool subscription,
                                    const std::optional<std::map<std::string, double>>& prices) {
    SavedPricePlan plan{productID, chosen, {}, readAt, std::nullopt, prices, std::nullopt};
    for (const CurrentPrice& price : current) {
        const bool kept = subscription ? chosen.count(price.territory) > 0 : price.manual;
        if (kept) plan.current.push_back(price);
    }
    if (subscription) plan.subscription = true;
    return plan;
}

UploadPlan SavedPricePlan::apply(const std::string& purchaseID, const SubscriptionPlanner& subscriptionPricing) const {
    if (!subscription.value_or(false)) return priceScheduleStep(purchaseID, productID, current, chosen, 0);
    if (!subscriptionPricing) {
        UploadPlan plan;
        plan.blockers.push_back(productID + ": subscription prices can't be planned here. Send them from Pricing.");
        return plan;
    }
    return subscriptionPricing(purchaseID, productID, current, live, chosen, prices.value_or(std::map<std::string, double>{}), 0);
}

UploadPlan SavedPricePlan::priceScheduleStep(const std::string& purchaseID, const std::string& productID,
                                             const std::vector<CurrentPrice>& current,
                                             const std::map<std::string, std::string>& chosen,
                                             std::int64_t firstStepID) {
    UploadPlan plan;
    if (chosen.empty()) return plan;
    const CurrentPrice* base = scheduleBase(current);
    if (!base) {
        plan.blockers.push_back(productID +
                                ": current prices are missing. Open Pricing, press Suggest prices and save again.");
        return plan;
    }
    std::map<std::string, std::string> manual;
    for (const CurrentPrice& price : current)
        if (price.manual) manual[price.territory] = price.point.id;
    for (const auto& [territory, pointID] : chosen) {
        if (pointTerritory(pointID) != territory) {
            plan.blockers.push_back(productID + ": the saved price for " + territory + " belongs to another country.");
        } else if (territory == base->territory) {
            plan.blockers.push_back(productID + ": change the base price (" + territory + ") in App Store Connect.");
        } else {
            manual[territory] = pointID;
        }
    }
    if (!plan.blockers.empty()) return plan;
    UploadStep step;
    step.id = firstStepID;
    step.locale = base->territory;
    step.kind = UploadStep::Kind::setPrices;
    step.method = "POST";
    step.path = "/v1/inAppPurchasePriceSchedules";
    step.fields = {{"countries", std::to_string(chosen.size())}};
    step.body = scheduleBody(purchaseID, base->territory, manual);
    step.product = productID;
    plan.steps.push_back(std::move(step));
    return plan;
}

nlohmann::json SavedPricePlan::toJSON() const {
    nlohmann::json json = {{"productID", productID}, {"chosen", chosen}, {"readAt", readAt - referenceEpoch}};
    json["current"] = nlohmann::json::array();
    for (const CurrentPrice& price : current)
        json["current"].push_back(price.toJSON());
    putOptional(json, "subscription", subscription);
    putOptional(json, "prices", prices);
    if (live) {
        json["live"] = nlohmann::json::array();
        for (const CurrentPrice& price : *live)
            json["live"].push_back(price.toJSON());
    }
    return json;
}

SavedPricePlan SavedPricePlan::fromJSON(const nlohmann::json& json) {
    requireObject(json, planRecord);
    SavedPricePlan plan;
    plan.productID = requiredText(json, planRecord, "productID");
    plan.chosen = planChoices(json);
    plan.current = planPrices(json, "current");
    plan.readAt = requiredNumber(json, planRecord, "readAt") + referenceEpoch;
    plan.subscription = optionalBool(json, planRecord, "subscription");
    plan.prices = planCustomerPrices(json);
    if (const auto live = json.find("live"); live != json.end() && !live->is_null()) plan.live = planPrices(json, "live");
    return plan;
}

} // namespace lumo
