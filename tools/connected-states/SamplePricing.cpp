/*
 * Scripts two fakes from one table of markets: App Store Connect gets the purchase's manual and
 * automatic prices, the United States' points and their equalizations, and the World Bank gets two
 * series of values. Automatic and equalized prices both come from localPrice, and their ids from
 * pricePointID called with the same market and amount, so a price in the schedule can be matched
 * to a point in the lists. Exchange rates stay consistent across the answers because each is taken
 * from the table.
 */
#include "SamplePricing.h"

#include "SampleStore.h"
#include "base/NumberText.h"
#include "fakes/FakeAppStoreConnect.h"
#include "fakes/FakeWorldBank.h"
#include "pricing/WorldBank.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace lumo::sample {

namespace {

using nlohmann::json;
using testing::FakeAppStoreConnect;
using testing::FakeWorldBank;

// A country as the price levels see it: its currency, US dollars' worth in it, and how dear everyday
// things are there against the United States.
struct Market {
    const char* territory;
    const char* currency;
    // Units of the currency for one US dollar, so a dollar price is multiplied by it.
    double fx;
    // A ratio to the United States' 1: at 0.5, everyday things cost half as much there.
    double level;
};

constexpr std::array<Market, 18> markets{{
    {"USA", "USD", 1, 1},
    {"GBR", "GBP", 0.79, 0.95},
    {"DEU", "EUR", 0.92, 0.88},
    {"FRA", "EUR", 0.92, 0.86},
    {"ESP", "EUR", 0.92, 0.72},
    {"ITA", "EUR", 0.92, 0.76},
    {"CAN", "CAD", 1.36, 0.9},
    {"AUS", "AUD", 1.52, 0.98},
    {"JPN", "JPY", 148, 0.62},
    {"KOR", "KRW", 1320, 0.68},
    {"BRA", "BRL", 4.95, 0.5},
    {"MEX", "MXN", 17.2, 0.55},
    {"POL", "PLN", 4, 0.52},
    {"TUR", "TRY", 29, 0.33},
    {"IND", "INR", 83, 0.24},
    {"IDN", "IDR", 15600, 0.3},
    {"ZAF", "ZAR", 18.5, 0.42},
    {"EGY", "EGP", 31, 0.2},
}};

// The United States' price points the plan picks from, in cents.
constexpr std::array<int, 16> usCents{99,  149, 199, 249, 299, 349, 399, 449,
                                      499, 549, 599, 699, 799, 899, 999, 1499};

// A dollar amount in a market's currency as a price list writes it: ".99" under a hundred, whole
// amounts ending in 9 above.
double localPrice(double dollars, const Market& market) {
    // Only the exchange rate enters the price, not the level, so a country with a low level gets a
    // price that is dear for it.
    const double amount = dollars * market.fx;
    // The floor keeps tiny amounts from reaching zero or less: 0.3 rounds to 0 and would become
    // -0.01. Normally 9.99 dollars in GBR is 7.89, which rounds to 8 and gives 7.99.
    if (amount < 100) return std::max(0.99, std::round(amount) - 0.01);
    // The rounding step grows with the amount. In JPN 9.99 dollars is 1478.52, so the step is 100,
    // the rounded amount 1500 and the price 1490; in TUR it is 289.71, so the step is 10 and the
    // price 289.
    const double step = amount < 1'000 ? 10 : amount < 10'000 ? 100 : 1'000;
    return std::round(amount / step) * step - (step >= 100 ? step / 10 : 1);
}

json ref(const std::string& type, const std::string& id) {
    return {{"data", {{"type", type}, {"id", id}}}};
}

// Proceeds are 70% of the price, rounded to cents: 9.99 gives 699.3, then 699, then 6.99. Both
// amounts are sent as text.
json point(const std::string& id, double price, const std::string& territory) {
    json resource =
        FakeAppStoreConnect::resource("inAppPurchasePricePoints", id,
                                      {{"customerPrice", NumberText::decimal(price)},
                                       {"proceeds", NumberText::decimal(std::round(price * 70) / 100)}});
    resource["relationships"] = {{"territory", ref("territories", territory)}};
    return resource;
}

// The attributes stay empty because the amount isn't held here: a reader follows the point's id to
// the resource in the answer's "included" list.
json priceEntry(const std::string& id, const std::string& pointID, const std::string& territory) {
    return {{"type", "inAppPurchasePrices"},
            {"id", id},
            {"attributes", json::object()},
            {"relationships",
             {{"inAppPurchasePricePoint", ref("inAppPurchasePricePoints", pointID)},
              {"territory", ref("territories", territory)}}}};
}

// The schedule: the prices set by hand as the sample store holds them, the rest equalized from the
// United States' price.
void serveSchedule(FakeAppStoreConnect& api, const std::string& purchase) {
    const std::vector<CurrentPrice> manual = lifetimePrices();
    // Stays 0 if no manual price is for the USA, and localPrice would then give its floor of 0.99
    // in each market.
    double usPrice = 0;
    json manualData = json::array();
    json manualIncluded = json::array();
    for (const CurrentPrice& price : manual) {
        if (price.territory == "USA") usPrice = price.point.customerPrice;
        // The prefixes "m-" and "a-" keep the entry ids apart when a territory has both a manual
        // and an automatic price.
        manualData.push_back(priceEntry("m-" + price.territory, price.point.id, price.territory));
        manualIncluded.push_back(point(price.point.id, price.point.customerPrice, price.territory));
        manualIncluded.push_back(
            FakeAppStoreConnect::resource("territories", price.territory, {{"currency", price.currency}}));
    }
    json automaticData = json::array();
    json automaticIncluded = json::array();
    // Runs after the manual loop, which finds `usPrice`. It covers the whole table, so territories
    // priced by hand also get an automatic entry.
    for (const Market& market : markets) {
        const double amount = localPrice(usPrice, market);
        automaticData.push_back(priceEntry(std::string("a-") + market.territory,
                                           pricePointID(market.territory, amount), market.territory));
        automaticIncluded.push_back(point(pricePointID(market.territory, amount), amount, market.territory));
        automaticIncluded.push_back(
            FakeAppStoreConnect::resource("territories", market.territory, {{"currency", market.currency}}));
    }
    const std::string schedule = "/v1/inAppPurchasePriceSchedules/" + purchase + "/";
    api.document(schedule + "manualPrices", {{"data", manualData}, {"included", manualIncluded}});
    api.document(schedule + "automaticPrices", {{"data", automaticData}, {"included", automaticIncluded}});
    // A saved plan's new schedule.
    api.acceptEdit("POST", "/v1/inAppPurchasePriceSchedules");
}

// The United States' points, and each point's equal prices in every other market.
void servePoints(FakeAppStoreConnect& api, const std::string& purchase) {
    std::vector<json> usPoints;
    for (const int cents : usCents) {
        const double dollars = cents / 100.0;
        const std::string id = pricePointID("USA", dollars);
        usPoints.push_back(point(id, dollars, "USA"));
        std::vector<json> equal;
        // The USA is left out because its points keep their exact price; localPrice would turn
        // 1.49 into 0.99.
        for (const Market& market : markets)
            if (std::string(market.territory) != "USA") {
                const double amount = localPrice(dollars, market);
                // Neighbouring US points can land on one local price, and so on one id: 0.99 and
                // 1.49 dollars both give 0.99 in GBR.
                equal.push_back(point(pricePointID(market.territory, amount), amount, market.territory));
            }
        api.list("/v1/inAppPurchasePricePoints/" + id + "/equalizations", std::move(equal), 200);
    }
    api.list("/v2/inAppPurchases/" + purchase + "/pricePoints", std::move(usPoints), 200);
}

void serveLevels(FakeWorldBank& bank) {
    std::vector<json> ppp;
    std::vector<json> fx;
    for (const Market& market : markets) {
        // The first series is in local currency per dollar of buying power, so dividing it by the
        // exchange rate gives the level back: IND has 0.24 * 83 = 19.92, and 19.92 / 83 = 0.24.
        ppp.push_back(FakeWorldBank::entry(market.territory, market.level * market.fx, "2023"));
        fx.push_back(FakeWorldBank::entry(market.territory, market.fx, "2023"));
    }
    bank.values(WorldBank::pppIndicator, std::move(ppp));
    bank.values(WorldBank::fxIndicator, std::move(fx));
}

} // namespace

// The three steps don't use each other's results; what ties them together is the purchase id and
// the market table.
void SamplePricing::serve(FakeAppStoreConnect& api, FakeWorldBank& bank) {
    const std::string purchase = lifetimePurchase.id;
    serveSchedule(api, purchase);
    servePoints(api, purchase);
    serveLevels(bank);
}

} // namespace lumo::sample
