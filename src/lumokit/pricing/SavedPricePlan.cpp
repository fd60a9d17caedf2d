/*
 * Keeps accepted prices as a stored plan and turns that plan into upload steps. A plan is made
 * from the chosen price points and those current prices it depends on, goes through its JSON form
 * into an app setting, and is read back and applied when it is uploaded. In-app purchases get one
 * schedule document holding all their manual prices, while subscriptions are handed to
 * SubscriptionPricing. Stored text is checked piece by piece as it is read, and a schedule that
 * can't be built whole yields blockers and no step.
 */
#include "pricing/SavedPricePlan.h"

#include "account/CanonicalJSONWriter.h"
#include "base/LumoError.h"
#include "base/RecordJSON.h"
#include "pricing/SubscriptionPricing.h"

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
    // Manual prices for DEU and USA give USA; DEU and FRA give DEU, the first in the list. A price
    // that isn't manual is passed over, even for USA. The result points into `current`, so it must
    // not outlive that vector, and it is null when no price is manual.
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

// {"data":{"id":<id>,"type":<type>}}
void appendScheduleReference(std::string& out, std::string_view type, std::string_view id) {
    // The appended strings bring their own quotes; the literals here hold only the keys and braces
    // around them.
    out += R"({"data":{"id":)";
    CanonicalJSONWriter::appendString(out, id);
    out += R"(,"type":)";
    CanonicalJSONWriter::appendString(out, type);
    out += "}}";
}

// The schedule document, written straight out with its keys in sorted order and no white space:
// a schedule of every territory is sent with each upload, so it is built without a JSON tree.
std::string scheduleBody(const std::string& purchaseID, const std::string& baseTerritory,
                         const std::map<std::string, std::string>& manual) {
    std::vector<std::string> localIDs;
    localIDs.reserve(manual.size());
    // The list's size before each push is the running number, so DEU and FRA become "${p0-DEU}"
    // and "${p1-FRA}".
    for (const auto& [territory, pointID] : manual)
        localIDs.push_back("${p" + std::to_string(localIDs.size()) + "-" + territory + "}");
    std::string out;
    // A rough size per price that spares reallocations. It is no limit: the string still grows
    // when the estimate is too low.
    out.reserve(400 * (manual.size() + 1));
    out += R"({"data":{"relationships":{"baseTerritory":)";
    appendScheduleReference(out, "territories", baseTerritory);
    out += R"(,"inAppPurchase":)";
    appendScheduleReference(out, "inAppPurchases", purchaseID);
    out += R"(,"manualPrices":{"data":[)";
    // The document names each price twice: here as a bare reference, and under "included" with its
    // content. The local id is what ties the two together.
    for (std::size_t i = 0; i < localIDs.size(); ++i) {
        if (i > 0) out += ',';
        out += R"({"id":)";
        CanonicalJSONWriter::appendString(out, localIDs[i]);
        out += R"(,"type":"inAppPurchasePrices"})";
    }
    out += R"(]}},"type":"inAppPurchasePriceSchedules"},"included":[)";
    std::size_t i = 0;
    // The map hasn't changed since the ids were made and iterates in the same key order, so `i`
    // picks the id that belongs to this territory. Changing the order of only one of the loops
    // would pair ids with the wrong price points.
    for (const auto& [territory, pointID] : manual) {
        if (i > 0) out += ',';
        out += R"({"attributes":{"startDate":null},"id":)";
        CanonicalJSONWriter::appendString(out, localIDs[i++]);
        out += R"(,"relationships":{"inAppPurchasePricePoint":)";
        appendScheduleReference(out, "inAppPurchasePricePoints", pointID);
        out += R"(,"inAppPurchaseV2":)";
        appendScheduleReference(out, "inAppPurchases", purchaseID);
        out += R"(},"type":"inAppPurchasePrices"})";
    }
    out += "]}";
    return out;
}

std::vector<CurrentPrice> planPrices(const nlohmann::json& json, const char* key) {
    const nlohmann::json& list = requiredArray(json, planRecord, key);
    // The size is checked before any entry is converted, so an oversized list is refused without
    // building its prices.
    if (list.size() > planEntryLimit)
        throw LumoError::badData(std::string(planRecord) + " lists too many prices under \"" + key + "\".");
    std::vector<CurrentPrice> prices;
    for (const nlohmann::json& price : list)
        prices.push_back(CurrentPrice::fromJSON(price));
    return prices;
}

std::map<std::string, std::string> planChoices(const nlohmann::json& json) {
    const auto found = json.find("chosen");
    // An empty map passes: it is a plan that changes nothing. The end check must stay first,
    // because the other two conditions dereference `found`.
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
    // A missing key and a null both mean that no prices were saved, which stays distinct from an
    // empty map.
    if (found == json.end() || found->is_null()) return std::nullopt;
    if (!found->is_object() || found->size() > planEntryLimit)
        throw LumoError::badData(std::string(planRecord) + " has a \"prices\" value that is not a map of prices.");
    std::map<std::string, double> prices;
    for (const auto& [territory, price] : found->items()) {
        // The type is tested before get, which would otherwise throw the JSON library's own error
        // in place of badData.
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
    // The fields are filled by position: `current` starts empty, and both `subscription` and
    // `live` start absent. A field added to or moved within the struct must be matched here.
    SavedPricePlan plan{productID, chosen, {}, readAt, std::nullopt, prices, std::nullopt};
    for (const CurrentPrice& price : current) {
        // For a subscription with DEU chosen, current prices for USA and DEU leave just DEU. An
        // in-app purchase keeps its manual prices whether chosen or not, because priceScheduleStep
        // has to send them again.
        const bool kept = subscription ? chosen.count(price.territory) > 0 : price.manual;
        if (kept) plan.current.push_back(price);
    }
    // For an in-app purchase this stays absent rather than false, so the stored form has no such
    // key.
    if (subscription) plan.subscription = true;
    return plan;
}

std::string SavedPricePlan::unreadablePoint(const std::string& productID, const std::string& territory) {
    return productID + ": the saved price for " + territory +
           " can't be read. Open Pricing, press Suggest prices and save again.";
}

UploadPlan SavedPricePlan::apply(const std::string& purchaseID) const {
    // An absent flag is treated as an in-app purchase, which also covers plans read from the older
    // form.
    if (!subscription.value_or(false)) return priceScheduleStep(purchaseID, productID, current, chosen, 0);
    // `live` is passed as an optional, so prices not read again can be told from a reading that
    // found none. Missing customer prices, by contrast, become an empty map.
    return SubscriptionPricing::apply(purchaseID, productID, current, live, chosen,
                                      prices.value_or(std::map<std::string, double>{}), 0);
}

UploadPlan SavedPricePlan::priceScheduleStep(const std::string& purchaseID, const std::string& productID,
                                             const std::vector<CurrentPrice>& current,
                                             const std::map<std::string, std::string>& chosen,
                                             std::int64_t firstStepID) {
    UploadPlan plan;
    // This comes before the search for a base, so a plan without choices gives neither steps nor
    // blockers even when it has no current prices.
    if (chosen.empty()) return plan;
    const CurrentPrice* base = scheduleBase(current);
    if (!base) {
        plan.blockers.push_back(productID +
                                ": current prices are missing. Open Pricing, press Suggest prices and save again.");
        return plan;
    }
    // The schedule starts from the existing manual prices and the choices are laid over them. With
    // USA at p1 and DEU at p2, choosing p9 for DEU and p7 for FRA sends DEU p9, FRA p7 and USA p1.
    std::map<std::string, std::string> manual;
    for (const CurrentPrice& price : current)
        if (price.manual) manual[price.territory] = price.point.id;
    for (const auto& [territory, pointID] : chosen) {
        // The territory inside the id is compared with the key it was saved under, so a price
        // point of one country can't be sent as the choice for another. The loop runs through all
        // choices before giving up, so the owner sees every problem at once.
        const std::optional<std::string> named = pointTerritory(pointID);
        if (!named) {
            plan.blockers.push_back(unreadablePoint(productID, territory));
        } else if (*named != territory) {
            plan.blockers.push_back(productID + ": the saved price for " + territory + " belongs to another country.");
        } else if (territory == base->territory) {
            plan.blockers.push_back(productID + ": change the base price (" + territory + ") in App Store Connect.");
        } else {
            manual[territory] = pointID;
        }
    }
    // One blocker is enough to drop the step, even if the other choices are fine.
    if (!plan.blockers.empty()) return plan;
    UploadStep step;
    step.id = firstStepID;
    // For this kind of step the locale holds the base territory.
    step.locale = base->territory;
    step.kind = UploadStep::Kind::setPrices;
    step.method = "POST";
    step.path = "/v1/inAppPurchasePriceSchedules";
    // This counts the changed countries, not the size of the schedule: two choices laid over three
    // manual prices still give "2".
    step.fields = {{"countries", std::to_string(chosen.size())}};
    step.body = scheduleBody(purchaseID, base->territory, manual);
    step.product = productID;
    plan.steps.push_back(std::move(step));
    return plan;
}

nlohmann::json SavedPricePlan::toJSON() const {
    // A `readAt` of 1,000,000,000 is stored as 21,692,800; fromJSON adds the same constant back.
    nlohmann::json json = {{"productID", productID}, {"chosen", chosen}, {"readAt", readAt - referenceEpoch}};
    // The array is created even when there are no prices, because fromJSON requires "current" to
    // be one.
    json["current"] = nlohmann::json::array();
    for (const CurrentPrice& price : current)
        json["current"].push_back(price.toJSON());
    putOptional(json, "subscription", subscription);
    putOptional(json, "prices", prices);
    // An empty but present `live` is written as an empty array, so it comes back as present.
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
    // A null counts as absent, while a present value must pass the same checks as "current".
    if (const auto live = json.find("live"); live != json.end() && !live->is_null()) plan.live = planPrices(json, "live");
    return plan;
}

std::optional<SavedPricePlan> SavedPricePlan::fromSetting(std::string_view text,
                                                          const std::string& olderFormProduct) {
    // The last argument turns off exceptions, so malformed text comes back as a discarded value.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) return std::nullopt;
    try {
        return fromJSON(json);
    } catch (const std::exception&) {
    }
    // A damaged plan in the current form lands here too. It isn't mistaken for the older form as
    // long as one of its members, such as the "chosen" object, is not a string.
    if (!json.is_object() || json.size() > planEntryLimit) return std::nullopt;
    std::map<std::string, std::string> chosen;
    for (const auto& [territory, point] : json.items()) {
        if (!point.is_string()) return std::nullopt;
        chosen.emplace(territory, point.get<std::string>());
    }
    // With no current prices there is no base territory, so applying such a plan with choices
    // yields the blocker that asks for fresh suggestions.
    return make(olderFormProduct, chosen, {}, distantPast, false, std::nullopt);
}

} // namespace lumo
