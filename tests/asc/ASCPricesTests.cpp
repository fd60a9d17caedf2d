#include "asc/ASCFixture.h"
#include "base/NumberText.h"
#include "base/UTCDays.h"
#include "pricing/PriceSuggestion.h"
#include "pricing/PurchasePricing.h"
#include "store/CurrentPrice.h"
#include "store/PriceLevel.h"

namespace lumo::testing {
namespace {

using nlohmann::json;

json ref(const std::string& type, const std::string& id) {
    return {{"data", {{"type", type}, {"id", id}}}};
}

json priceEntry(const std::string& id, const std::string& point, const std::string& territory,
                json attributes = json::object()) {
    return {{"type", "inAppPurchasePrices"},
            {"id", id},
            {"attributes", std::move(attributes)},
            {"relationships",
             {{"inAppPurchasePricePoint", ref("inAppPurchasePricePoints", point)},
              {"territory", ref("territories", territory)}}}};
}

json pointResource(const std::string& id, json price, const std::string& proceeds = "0.7") {
    return FakeAppStoreConnect::resource("inAppPurchasePricePoints", id,
                                         {{"customerPrice", std::move(price)}, {"proceeds", proceeds}});
}

json territory(const std::string& id, const std::string& currency) {
    return FakeAppStoreConnect::resource("territories", id, {{"currency", currency}});
}

class ASCPricesTests : public ASCFixture {
protected:
    std::string schedule(const std::string& list) const {
        return "/v1/inAppPurchasePriceSchedules/iap1/" + list;
    }

    std::string day(std::int64_t offset) const {
        return UTCDays::adding(UTCDays::format(clock.now()), offset).value();
    }

    // USA and DEU automatic (DEU also manual, on a second page), CAN and JPN manual.
    void scriptSchedule() {
        api.on("GET", schedule("automaticPrices"), [this](const RecordedRequest& request) {
            if (request.queryValue("cursor") == "2") {
                return FakeResponse::json({{"data", {priceEntry("a3", "pDEa", "DEU")}},
                                           {"included", {pointResource("pDEa", "1.09"), territory("DEU", "EUR")}}});
            }
            return FakeResponse::json(
                {{"data",
                  {priceEntry("a1", "pUS", "USA"), priceEntry("a2", "pJPa", "JPN"),
                   priceEntry("ended", "pUS", "FRA", {{"endDate", day(0)}}),
                   priceEntry("noPoint", "missing", "GBR")}},
                 {"included",
                  {pointResource("pUS", "9.99", "7.0"), pointResource("pUS", "1.00"), pointResource("pJPa", "1500"),
                   territory("USA", "USD")}},
                 {"links", {{"next", api.baseURL() + schedule("automaticPrices") + "?cursor=2"}}}});
        });
        api.document(schedule("manualPrices"),
                     {{"data",
                       {priceEntry("m1", "pDE", "DEU"), priceEntry("m2", "pJP", "JPN", {{"startDate", day(0)}}),
                        priceEntry("later", "pCA", "CAN", {{"startDate", day(1)}}),
                        priceEntry("m3", "pCA", "CAN", {{"endDate", day(1)}})}},
                      {"included",
                       {pointResource("pDE", "0.99"), pointResource("pJP", "1600"), pointResource("pCA", "oops"),
                        territory("DEU", "EUR"), territory("CAN", "CAD")}}});
    }
};

TEST_F(ASCPricesTests, CurrentPricesPreferManualEntriesInForce) {
    scriptSchedule();
    const std::vector<CurrentPrice> prices = client->currentPrices("iap1");
    EXPECT_EQ(prices, (std::vector<CurrentPrice>{{"CAN", "CAD", {"pCA", "CAN", 0, 0.7}, true},
                                                 {"DEU", "EUR", {"pDE", "DEU", 0.99, 0.7}, true},
                                                 {"JPN", "", {"pJP", "JPN", 1600, 0.7}, true},
                                                 {"USA", "USD", {"pUS", "USA", 9.99, 7.0}, false}}));
    EXPECT_EQ(sent().front(),
              "GET " + schedule("automaticPrices") +
                  "?limit=200&include=inAppPurchasePricePoint,territory"
                  "&fields[inAppPurchasePricePoints]=customerPrice,proceeds&fields[territories]=currency");
}

TEST_F(ASCPricesTests, AFailingManualListDiscardsEverything) {
    scriptSchedule();
    api.on("GET", schedule("manualPrices"), FakeAppStoreConnect::errors(500, {{{"detail", "Down."}}}));
    EXPECT_EQ(errorOf([&] { client->currentPrices("iap1"); }).status(), 500);
}

TEST_F(ASCPricesTests, PricePointsAreCheapestFirstWithoutFreeOnes) {
    api.list("/v2/inAppPurchases/iap1/pricePoints",
             {pointResource("b", "1.99"), pointResource("free", "0"), pointResource("a", "0.99"),
              pointResource("c", "1.99"), pointResource("bad", json(2))},
             2);
    std::vector<std::string> ids;
    for (const PricePoint& point : client->pricePoints("iap1", "USA"))
        ids.push_back(point.id + "@" + point.territory);
    EXPECT_EQ(ids, (std::vector<std::string>{"a@USA", "b@USA", "c@USA"}));
    EXPECT_EQ(sent().front(),
              "GET /v2/inAppPurchases/iap1/pricePoints?filter[territory]=USA&limit=200"
              "&fields[inAppPurchasePricePoints]=customerPrice,proceeds");
}

TEST_F(ASCPricesTests, IdsInPathsAreEncodedOrRefused) {
    EXPECT_THROW(client->equalizations(".."), LumoError);
    EXPECT_THROW(client->currentPrices(""), LumoError);
    EXPECT_TRUE(api.requests().empty());
    EXPECT_THROW(client->pricePoints("a/b?x", "U&S"), LumoError) << "nobody scripted it";
    EXPECT_EQ(api.requests().back().target.substr(0, 64),
              "/v2/inAppPurchases/a%2Fb%3Fx/pricePoints?filter[territory]=U%26S");
}

class ASCReadPricingTests : public ASCPricesTests {
protected:
    void SetUp() override {
        api.document(schedule("automaticPrices"),
                     {{"data", {priceEntry("1", "d", "DEU"), priceEntry("2", "g", "GBR"), priceEntry("3", "i", "IND"),
                                priceEntry("4", "j", "JPN")}},
                      {"included", {pointResource("d", "1.99"), pointResource("g", "1.99"), pointResource("i", "1.99"),
                                    pointResource("j", "300"), territory("DEU", "EUR"), territory("IND", "INR")}}});
        api.document(schedule("manualPrices"),
                     {{"data", {priceEntry("5", "u", "USA"), priceEntry("6", "j", "JPN")}},
                      {"included", {pointResource("u", "1.99"), pointResource("j", "300"), territory("USA", "USD")}}});
        api.list("/v2/inAppPurchases/iap1/pricePoints",
                 {pointResource("t099", "0.99"), pointResource("t149", "1.49"), pointResource("t199", "1.99")}, 200);
        api.list("/v1/inAppPurchasePricePoints/t099/equalizations",
                 {equalized("e1", "IND", "49"), equalized("e0", "IND", "45")}, 200);
        api.list("/v1/inAppPurchasePricePoints/t199/equalizations",
                 {equalized("e2", "DEU", "2.29"), equalized("e3", "GBR", "1.99"),
                  FakeAppStoreConnect::resource("inAppPurchasePricePoints", "norel", {{"customerPrice", "9"}})},
                 200);
    }

    static json equalized(const std::string& id, const std::string& where, const std::string& price) {
        json resource = pointResource(id, price);
        resource["relationships"] = {{"territory", ref("territories", where)}};
        return resource;
    }
};

TEST_F(ASCReadPricingTests, SuggestsOnePointPerTerritoryFromEachTierOnce) {
    const std::map<std::string, PriceLevel> levels{{"USA", {"USA", 1, 1, "2023"}},
                                                   {"DEU", {"DEU", 0.95, 1, "2023"}},
                                                   {"IND", {"IND", 20, 80, "2023"}}};
    std::vector<std::string> progress;
    const auto rows = PurchasePricing::read(*client, "iap1", levels, [&](const std::string& text) { progress.push_back(text); });
    EXPECT_EQ(progress, (std::vector<std::string>{"Reading current prices…", "Reading USA price points…",
                                                  "Reading price tier 1 of 2…", "Reading price tier 2 of 2…"}));
    ASSERT_EQ(rows.size(), 5u);
    const auto row = [&](std::size_t i) {
        return rows[i].territory + " " + NumberText::fixed(rows[i].target, 6);
    };
    EXPECT_EQ(row(0), "DEU 1.990000");
    EXPECT_EQ(rows[0].suggested->id, "e2");
    EXPECT_NEAR(*rows[0].level, 0.95, 1e-12);
    EXPECT_FALSE(rows[1].level) << "GBR has no level";
    EXPECT_EQ(rows[1].suggested->id, "e3");
    EXPECT_EQ(row(2), "IND 0.990000") << "0.25 is below the floor: 0.35 × 1.99 → 0.99";
    EXPECT_EQ(rows[2].suggested->id, "e0") << "the later equalization of a territory wins";
    EXPECT_EQ(row(3), "JPN 300.000000") << "a manual price outside the base keeps its own";
    EXPECT_EQ(rows[3].suggested->id, "j");
    EXPECT_EQ(rows[4].suggested->id, "t199");
    EXPECT_EQ(rows[4].currency, "USD");
}

TEST_F(ASCReadPricingTests, AFailingTierReadFailsTheWholeReading) {
    api.on("GET", "/v1/inAppPurchasePricePoints/t199/equalizations",
           FakeAppStoreConnect::errors(404, {{{"detail", "Gone."}}}));
    EXPECT_EQ(errorOf([&] { PurchasePricing::read(*client, "iap1", {}); }).status(), 404);
}

} // namespace
} // namespace lumo::testing
