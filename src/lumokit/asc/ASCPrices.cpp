// Prices of in-app purchases: the price schedule in force, a territory's price points and the
// equalizations of one point.
#include "asc/AppStoreConnect.h"

#include "base/Clock.h"
#include "base/NumberText.h"
#include "base/URLBuilder.h"
#include "base/UTCDays.h"
#include "store/CurrentPrice.h"
#include "store/PricePoint.h"

#include <algorithm>

namespace lumo {

namespace {

// A price attribute is decimal text; anything else reads as 0.
double priceAttribute(const ASCResource& resource, std::string_view name) {
    const std::optional<std::string> text = resource.string(name);
    if (!text) return 0;
    return NumberText::parseDecimal(*text).value_or(0);
}

PricePoint pricePointOf(const ASCResource& resource, std::string territory) {
    return {resource.id, std::move(territory), priceAttribute(resource, "customerPrice"),
            priceAttribute(resource, "proceeds")};
}

const ASCRef* singleRelation(const ASCResource& resource, const std::string& name) {
    const ASCRelationship* relationship = resource.relationship(name);
    return relationship ? relationship->one() : nullptr;
}

// An entry whose end date has passed, or whose start date has not come, is not in force.
bool inForce(const ASCResource& entry, double now) {
    if (!entry.attributes) return true;
    const auto date = [&](std::string_view name) -> std::optional<double> {
        const std::optional<std::string> text = entry.string(name);
        return text ? UTCDays::parse(*text) : std::nullopt;
    };
    if (const auto end = date("endDate"); end && *end < now) return false;
    if (const auto start = date("startDate"); start && *start > now) return false;
    return true;
}

// Takes the prices in force of one page of a schedule list into `prices`, later entries replacing
// earlier ones of the same territory.
void takeSchedulePage(const ASCDoc& doc, bool manual, double now, std::map<std::string, CurrentPrice>& prices) {
    std::map<std::string, const ASCResource*> points;
    std::map<std::string, std::string> currencies;
    if (doc.included) {
        for (const ASCResource& resource : *doc.included) {
            if (resource.type == "inAppPurchasePricePoints") points.emplace(resource.id, &resource);
            else if (resource.type == "territories")
                currencies.emplace(resource.id, resource.string("currency").value_or(""));
        }
    }
    for (const ASCResource& entry : doc.resources()) {
        if (!inForce(entry, now)) continue;
        const ASCRef* pointRef = singleRelation(entry, "inAppPurchasePricePoint");
        const auto point = pointRef ? points.find(pointRef->id) : points.end();
        if (point == points.end()) continue;
        const ASCRef* territory = singleRelation(entry, "territory");
        if (!territory) continue;
        const auto currency = currencies.find(territory->id);
        prices[territory->id] = CurrentPrice{territory->id, currency == currencies.end() ? "" : currency->second,
                                             pricePointOf(*point->second, territory->id), manual};
    }
}

} // namespace

std::vector<CurrentPrice> AppStoreConnect::currentPrices(const std::string& purchaseID, std::stop_token stop) {
    std::map<std::string, CurrentPrice> prices;
    for (const auto& [list, manual] : {std::pair{"automaticPrices", false}, std::pair{"manualPrices", true}}) {
        forEachPage(
            "/v1/inAppPurchasePriceSchedules/" + segment(purchaseID) + "/" + list +
                "?limit=200&include=inAppPurchasePricePoint,territory"
                "&fields[inAppPurchasePricePoints]=customerPrice,proceeds&fields[territories]=currency",
            [&, manual = manual](Doc&& doc) { takeSchedulePage(doc, manual, clock_.now(), prices); }, stop);
    }
    std::vector<CurrentPrice> sorted;
    for (auto& [territory, price] : prices)
        sorted.push_back(std::move(price));
    return sorted;
}

std::vector<PricePoint> AppStoreConnect::pricePoints(const std::string& purchaseID, const std::string& territory,
                                                     std::stop_token stop) {
    std::vector<PricePoint> points;
    for (const Resource& resource :
         all("/v2/inAppPurchases/" + segment(purchaseID) + "/pricePoints?filter[territory]=" +
                 percentEncode(territory) + "&limit=200&fields[inAppPurchasePricePoints]=customerPrice,proceeds",
             std::move(stop))) {
        PricePoint point = pricePointOf(resource, territory);
        if (point.customerPrice > 0) points.push_back(std::move(point));
    }
    std::stable_sort(points.begin(), points.end(), [](const PricePoint& a, const PricePoint& b) {
        return a.customerPrice < b.customerPrice;
    });
    return points;
}

std::map<std::string, PricePoint> AppStoreConnect::equalizations(const std::string& pricePointID,
                                                                 std::stop_token stop) {
    std::map<std::string, PricePoint> points;
    forEachPage(
        "/v1/inAppPurchasePricePoints/" + segment(pricePointID) +
            "/equalizations?limit=200&include=territory"
            "&fields[inAppPurchasePricePoints]=customerPrice,proceeds,territory&fields[territories]=currency",
        [&](Doc&& doc) {
            for (const Resource& resource : doc.resources()) {
                if (const ASCRef* territory = singleRelation(resource, "territory"))
                    points[territory->id] = pricePointOf(resource, territory->id);
            }
        },
        std::move(stop));
    return points;
}

} // namespace lumo
