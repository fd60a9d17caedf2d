// Prices of in-app purchases and subscriptions: the prices in force, a territory's price points and
// the equalizations of one point.
#include "asc/AppStoreConnect.h"

#include "base/Clock.h"
#include "base/NumberText.h"
#include "base/URLBuilder.h"
#include "base/UTCDays.h"
#include "store/CurrentPrice.h"
#include "store/PricePoint.h"

#include <algorithm>
#include <cmath>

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

// The territory's points priced above 0, cheapest first; equal prices keep Apple's order.
std::vector<PricePoint> cheapestFirst(const std::vector<ASCResource>& resources, const std::string& territory) {
    std::vector<PricePoint> points;
    for (const ASCResource& resource : resources) {
        PricePoint point = pricePointOf(resource, territory);
        if (point.customerPrice > 0) points.push_back(std::move(point));
    }
    std::stable_sort(points.begin(), points.end(), [](const PricePoint& a, const PricePoint& b) {
        return a.customerPrice < b.customerPrice;
    });
    return points;
}

// The points of an equalization list by their territory; a territory seen again replaces the earlier.
std::map<std::string, PricePoint> equalizedPoints(AppStoreConnect& client, const std::string& path,
                                                  std::stop_token stop) {
    std::map<std::string, PricePoint> points;
    client.forEachPage(
        path,
        [&](ASCDoc&& doc) {
            for (const ASCResource& resource : doc.resources()) {
                if (const ASCRef* territory = singleRelation(resource, "territory"))
                    points[territory->id] = pricePointOf(resource, territory->id);
            }
        },
        std::move(stop));
    return points;
}

// A subscription price dated by its start date ("" when it has none).
struct DatedSubscriptionPrice {
    std::string startDate;
    CurrentPrice price;
};

// Takes the prices of one page of a subscription's price list that have started by `today` into
// `prices`: per territory the latest start date wins, and of two equal dates the first one read.
void takeSubscriptionPage(const ASCDoc& doc, const std::string& today,
                          std::map<std::string, DatedSubscriptionPrice>& prices) {
    std::map<std::string, const ASCResource*> points;
    std::map<std::string, std::string> currencies;
    if (doc.included) {
        for (const ASCResource& resource : *doc.included) {
            if (resource.type == "subscriptionPricePoints") points.emplace(resource.id, &resource);
            else if (resource.type == "territories")
                currencies.emplace(resource.id, resource.string("currency").value_or(""));
        }
    }
    for (const ASCResource& entry : doc.resources()) {
        std::string startDate = entry.string("startDate").value_or("");
        if (today < startDate) continue;
        const ASCRef* pointRef = singleRelation(entry, "subscriptionPricePoint");
        const auto point = pointRef ? points.find(pointRef->id) : points.end();
        if (point == points.end()) continue;
        const ASCRef* territory = singleRelation(entry, "territory");
        if (!territory) continue;
        const auto stored = prices.find(territory->id);
        if (stored != prices.end() && stored->second.startDate >= startDate) continue;
        const auto currency = currencies.find(territory->id);
        prices.insert_or_assign(territory->id,
                                DatedSubscriptionPrice{std::move(startDate),
                                                       {territory->id, currency == currencies.end() ? "" : currency->second,
                                                        pricePointOf(*point->second, territory->id), false}});
    }
}

// Whether the price is not the equalized counterpart of the reference territory's price.
bool isManualSubscriptionPrice(const CurrentPrice& price, const std::string& reference,
                               const std::map<std::string, PricePoint>& equalized) {
    if (price.territory == reference) return true;
    const auto counterpart = equalized.find(price.territory);
    if (counterpart == equalized.end()) return true;
    const double difference = std::abs(counterpart->second.customerPrice - price.point.customerPrice);
    return !(difference < 0.005);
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
    return cheapestFirst(
        all("/v2/inAppPurchases/" + segment(purchaseID) + "/pricePoints?filter[territory]=" +
                percentEncode(territory) + "&limit=200&fields[inAppPurchasePricePoints]=customerPrice,proceeds",
            std::move(stop)),
        territory);
}

std::map<std::string, PricePoint> AppStoreConnect::equalizations(const std::string& pricePointID,
                                                                 std::stop_token stop) {
    return equalizedPoints(*this,
                           "/v1/inAppPurchasePricePoints/" + segment(pricePointID) +
                               "/equalizations?limit=200&include=territory"
                               "&fields[inAppPurchasePricePoints]=customerPrice,proceeds,territory"
                               "&fields[territories]=currency",
                           std::move(stop));
}

std::vector<CurrentPrice> AppStoreConnect::subscriptionPrices(const std::string& subscriptionID,
                                                              std::stop_token stop) {
    const std::string today = UTCDays::format(clock_.now());
    std::map<std::string, DatedSubscriptionPrice> dated;
    forEachPage("/v1/subscriptions/" + segment(subscriptionID) +
                    "/prices?limit=200&include=subscriptionPricePoint,territory"
                    "&fields[subscriptionPricePoints]=customerPrice,proceeds&fields[territories]=currency",
                [&](Doc&& doc) { takeSubscriptionPage(doc, today, dated); }, stop);
    if (dated.empty()) return {};
    const auto reference = dated.count("USA") ? dated.find("USA") : dated.begin();
    const std::map<std::string, PricePoint> equalized =
        subscriptionEqualizations(reference->second.price.point.id, std::move(stop));
    std::vector<CurrentPrice> prices;
    prices.reserve(dated.size());
    for (auto& [territory, entry] : dated) {
        entry.price.manual = isManualSubscriptionPrice(entry.price, reference->first, equalized);
        prices.push_back(std::move(entry.price));
    }
    return prices;
}

std::vector<PricePoint> AppStoreConnect::subscriptionPricePoints(const std::string& subscriptionID,
                                                                 const std::string& territory, std::stop_token stop) {
    return cheapestFirst(
        all("/v1/subscriptions/" + segment(subscriptionID) + "/pricePoints?filter[territory]=" +
                percentEncode(territory) + "&limit=200&fields[subscriptionPricePoints]=customerPrice,proceeds",
            std::move(stop)),
        territory);
}

std::map<std::string, PricePoint> AppStoreConnect::subscriptionEqualizations(const std::string& pricePointID,
                                                                             std::stop_token stop) {
    return equalizedPoints(*this,
                           "/v1/subscriptionPricePoints/" + segment(pricePointID) +
                               "/equalizations?limit=200&include=territory"
                               "&fields[subscriptionPricePoints]=customerPrice,proceeds,territory",
                           std::move(stop));
}

} // namespace lumo
