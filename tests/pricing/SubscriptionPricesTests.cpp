/*
 * Checks how subscription prices are read from a scripted App Store Connect and turned into
 * suggestions. Reading picks the price in force per territory, then fetches the equalizations of a
 * reference territory's point to tell manual prices from derived ones. Suggestions scale the base
 * price by each territory's price level, settle on a USA tier and look up that tier's
 * equalizations. Recorded requests are counted as well, since each tier should be read once
 * however many territories share it.
 */
#include "asc/ASCFixture.h"
#include "base/UTCDays.h"
#include "pricing/PriceSuggestion.h"
#include "pricing/SubscriptionPricing.h"
#include "store/CurrentPrice.h"
#include "store/PriceLevel.h"

namespace lumo::testing {
namespace {

using nlohmann::json;

json link(const std::string& type, const std::string& id) { return {{"data", {{"type", type}, {"id", id}}}}; }

// Without a start date the attributes stay an empty object, which stands for a price that has been
// in force from the beginning.
json subscriptionPrice(const std::string& id, const std::string& point, const std::string& territory,
                       std::optional<std::string> start = std::nullopt) {
    json attributes = json::object();
    if (start) attributes["startDate"] = *start;
    return {{"type", "subscriptionPrices"},
            {"id", id},
            {"attributes", attributes},
            {"relationships",
             {{"subscriptionPricePoint", link("subscriptionPricePoints", point)},
              {"territory", link("territories", territory)}}}};
}

// The price is taken as JSON so that a test can pass a number where the service sends text.
// Without a territory the point has no relationship, as in the "included" part of a price list.
json subscriptionPoint(const std::string& id, json price, std::optional<std::string> territory = std::nullopt) {
    json point = FakeAppStoreConnect::resource("subscriptionPricePoints", id,
                                               {{"customerPrice", std::move(price)}, {"proceeds", "0.7"}});
    if (territory) point["relationships"] = {{"territory", link("territories", *territory)}};
    return point;
}

json territoryOf(const std::string& id, const std::string& currency) {
    return FakeAppStoreConnect::resource("territories", id, {{"currency", currency}});
}

const std::string pricesPath = "/v1/subscriptions/sub1/prices";

class SubscriptionPricesTests : public ASCFixture {
protected:
    // Dates are counted from the fixture's clock, so "today" in the scripted answers is the same
    // day the client sees.
    std::string day(std::int64_t offset) const { return UTCDays::adding(UTCDays::format(clock.now()), offset).value(); }

    // Two pages of prices and the equalizations of the reference price (USA's "us1").
    void scriptPrices() {
        api.on("GET", pricesPath, [this](const RecordedRequest& request) {
            // The second page brings its own included points. The point for ITA is there, but the
            // one for CAN was sent with the first page, so CAN's price can't be resolved.
            if (request.queryValue("cursor") == "2")
                return FakeResponse::json(
                    {{"data", {subscriptionPrice("c1", "ca1", "CAN"), subscriptionPrice("i1", "it1", "ITA")}},
                     {"included", {subscriptionPoint("it1", "8.99")}}});
            // USA's us2 starts in 7 days and must not count yet. DEU's dated de1 beats the undated
            // de0, JPN starts today and counts already, and of GBR's two prices from the same day
            // the first one listed is kept. FRA and GBR have no territory record, so their
            // currency stays empty.
            return FakeResponse::json(
                {{"data",
                  {subscriptionPrice("u1", "us1", "USA", day(-30)), subscriptionPrice("u2", "us2", "USA", day(7)),
                   subscriptionPrice("d1", "de0", "DEU"), subscriptionPrice("d2", "de1", "DEU", day(-3)),
                   subscriptionPrice("j1", "jp1", "JPN", day(0)), subscriptionPrice("g1", "gb1", "GBR", day(-5)),
                   subscriptionPrice("g2", "gb2", "GBR", day(-5)), subscriptionPrice("f1", "fr1", "FRA")}},
                 {"included",
                  {subscriptionPoint("us1", "9.99"), subscriptionPoint("us2", "12.99"), subscriptionPoint("de0", "1.00"),
                   subscriptionPoint("de1", "9.49"), subscriptionPoint("jp1", "1500"), subscriptionPoint("gb1", "8.99"),
                   subscriptionPoint("gb2", "7.99"), subscriptionPoint("fr1", "9.99"), subscriptionPoint("ca1", "12.99"),
                   territoryOf("USA", "USD"), territoryOf("DEU", "EUR"), territoryOf("JPN", "JPY")}},
                 {"links", {{"next", api.baseURL() + pricesPath + "?cursor=2"}}}});
        });
        // Five points at three a page make two pages, so the client has to follow the paging here
        // too. JPN is off by 0.01 on purpose, and "norel" names no territory, so it can't be
        // matched to a price.
        api.list("/v1/subscriptionPricePoints/us1/equalizations",
                 {subscriptionPoint("eDE", "9.49", "DEU"), subscriptionPoint("eJP", "1500.01", "JPN"),
                  subscriptionPoint("eGB", "8.99", "GBR"), subscriptionPoint("eFR", "9.99", "FRA"),
                  subscriptionPoint("norel", "1")},
                 3);
    }
};

TEST_F(SubscriptionPricesTests, CurrentPricesAreTheLatestStartedAndManualWhenNotEqualized) {
    scriptPrices();
    const std::vector<CurrentPrice> prices = client->subscriptionPrices("sub1");
    // The result is ordered by territory, not as the pages list it. A price is manual when it
    // differs from the reference's equalization or has none.
    EXPECT_EQ(prices, (std::vector<CurrentPrice>{{"DEU", "EUR", {"de1", "DEU", 9.49, 0.7}, false},
                                                 {"FRA", "", {"fr1", "FRA", 9.99, 0.7}, false},
                                                 {"GBR", "", {"gb1", "GBR", 8.99, 0.7}, false},
                                                 {"ITA", "", {"it1", "ITA", 8.99, 0.7}, true},
                                                 {"JPN", "JPY", {"jp1", "JPN", 1500, 0.7}, true},
                                                 {"USA", "USD", {"us1", "USA", 9.99, 0.7}, true}}))
        << "CAN's point is only on another page; ITA has no equalization; JPN is 0.01 away; USA is the reference";
    const auto requests = sent();
    // Two pages of prices and then two of equalizations; the equalizations can't be asked for
    // until the reference point is known.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0], "GET " + pricesPath +
                               "?limit=200&include=subscriptionPricePoint,territory"
                               "&fields[subscriptionPricePoints]=customerPrice,proceeds&fields[territories]=currency");
    EXPECT_EQ(requests[2], "GET /v1/subscriptionPricePoints/us1/equalizations?limit=200&include=territory"
                           "&fields[subscriptionPricePoints]=customerPrice,proceeds,territory");
}

TEST_F(SubscriptionPricesTests, WithoutUSATheFirstTerritoryIsTheReference) {
    // BRA is listed before AUS, so AUS being the reference shows that the first territory is taken
    // after sorting.
    api.document(pricesPath, {{"data", {subscriptionPrice("b", "brl", "BRA"), subscriptionPrice("a", "aud", "AUS")}},
                              {"included", {subscriptionPoint("brl", "20"), subscriptionPoint("aud", "15")}}});
    // BRA's equalized price of 20 equals its current price, which makes it not manual.
    api.document("/v1/subscriptionPricePoints/aud/equalizations", {{"data", {subscriptionPoint("x", "20", "BRA")}}});
    const auto prices = client->subscriptionPrices("sub1");
    ASSERT_EQ(prices.size(), 2u);
    EXPECT_TRUE(prices[0].manual) << "AUS is the reference";
    EXPECT_FALSE(prices[1].manual);
}

TEST_F(SubscriptionPricesTests, AFailingReferenceReadFailsThePrices) {
    scriptPrices();
    // This must come after scriptPrices, whose answer for the same path it replaces.
    api.on("GET", "/v1/subscriptionPricePoints/us1/equalizations",
           FakeAppStoreConnect::errors(503, {{{"title", "Down."}}}));
    // Without equalizations manual prices can't be told from derived ones, so the read fails as a
    // whole and returns no half-judged list.
    EXPECT_EQ(errorOf([&] { client->subscriptionPrices("sub1"); }).description(), "Apple returned 503. Down.");
}

TEST_F(SubscriptionPricesTests, PricePointsDropFreeAndUnreadablePrices) {
    // Six points at two a page. The price given as a JSON number is dropped like the text "two",
    // and "0" is dropped as free.
    api.list("/v1/subscriptions/sub1/pricePoints",
             {subscriptionPoint("b", "1.99"), subscriptionPoint("free", "0"), subscriptionPoint("a", "0.99"),
              subscriptionPoint("c", "1.99"), subscriptionPoint("num", json(2)), subscriptionPoint("txt", "two")},
             2);
    std::vector<std::string> ids;
    // These points carry no territory of their own, so the one in the result comes from the
    // argument.
    for (const PricePoint& point : client->subscriptionPricePoints("sub1", "USA"))
        ids.push_back(point.id + "@" + point.territory);
    // Cheapest first, although "a" is listed after "b".
    EXPECT_EQ(ids, (std::vector<std::string>{"a@USA", "b@USA", "c@USA"}));
    EXPECT_EQ(sent().front(), "GET /v1/subscriptions/sub1/pricePoints?filter[territory]=USA&limit=200"
                              "&fields[subscriptionPricePoints]=customerPrice,proceeds");
}

TEST_F(SubscriptionPricesTests, IdsAndTerritoriesInPathsAreEncodedOrRefused) {
    // An id of ".." would change the path itself instead of naming a subscription. It is refused
    // before anything is sent, as the empty request list shows.
    EXPECT_THROW(client->subscriptionPrices(".."), LumoError);
    EXPECT_THROW(client->subscriptionEqualizations(""), LumoError);
    EXPECT_TRUE(api.requests().empty());
    // A slash is legal in an id and is sent as %2F, and the ampersand in the territory as %26 so
    // that it can't start a new query parameter. The call fails for want of a scripted answer, but
    // the request is recorded first.
    EXPECT_THROW(client->subscriptionPricePoints("a/b", "U&S"), LumoError) << "nobody scripted it";
    EXPECT_TRUE(api.requests().back().target.starts_with(
        "/v1/subscriptions/a%2Fb/pricePoints?filter[territory]=U%26S&"))
        << api.requests().back().target;
}

// Scripts a full read for four territories with two USA tiers, 3.49 and 9.99, each with its own
// equalizations.
class SubscriptionReadTests : public SubscriptionPricesTests {
protected:
    void SetUp() override {
        api.document(pricesPath,
                     {{"data", {subscriptionPrice("1", "d", "DEU"), subscriptionPrice("2", "i", "IND"),
                                subscriptionPrice("3", "g", "GBR"), subscriptionPrice("4", "u", "USA")}},
                      {"included", {subscriptionPoint("d", "9.99"), subscriptionPoint("i", "199"),
                                    subscriptionPoint("g", "8.99"), subscriptionPoint("u", "9.99"),
                                    territoryOf("USA", "USD")}}});
        // These equal the current prices of DEU, IND and GBR, so none of the three is manual.
        api.list("/v1/subscriptionPricePoints/u/equalizations",
                 {subscriptionPoint("eD", "9.99", "DEU"), subscriptionPoint("eI", "199", "IND"),
                  subscriptionPoint("eG", "8.99", "GBR")},
                 200);
        api.list("/v1/subscriptions/sub1/pricePoints",
                 {subscriptionPoint("t3", "3.49"), subscriptionPoint("t9", "9.99")}, 200);
        // This tier has no point for IND, and the 3.49 tier below has one for IND alone, so a
        // territory matched to the wrong tier would get no suggestion.
        api.list("/v1/subscriptionPricePoints/t9/equalizations",
                 {subscriptionPoint("x9D", "9.49", "DEU"), subscriptionPoint("x9G", "8.49", "GBR")}, 200);
        api.list("/v1/subscriptionPricePoints/t3/equalizations", {subscriptionPoint("x3I", "99", "IND")}, 200);
    }
};

TEST_F(SubscriptionReadTests, SuggestionsReadEachTierOnce) {
    // A level is the first number over the second, relative to USA, which is 2 / 2 = 1. DEU gets
    // 0.95 / 1 = 0.95 and IND 20 / 80 = 0.25.
    const std::map<std::string, PriceLevel> levels{{"USA", {"USA", 2, 2, "2023"}},
                                                   {"DEU", {"DEU", 0.95, 1, "2023"}},
                                                   {"IND", {"IND", 20, 80, "2023"}}};
    std::vector<std::string> progress;
    const auto rows = SubscriptionPricing::read(*client, "sub1", levels,
                                                [&](const std::string& text) { progress.push_back(text); });
    // The count is of distinct tiers, 3.49 and 9.99, not of the four territories.
    EXPECT_EQ(progress, (std::vector<std::string>{"Reading current prices…", "Reading USA price points…",
                                                  "Reading price tier 1 of 2…", "Reading price tier 2 of 2…"}))
        << "DEU and GBR share one tier";
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].territory + " " + rows[0].suggested->id, "DEU x9D");
    EXPECT_NEAR(*rows[0].level, 0.95, 1e-12);
    // 0.95 of 9.99 is 9.4905, and the target is the USA tier of 9.99, not the raw product.
    EXPECT_DOUBLE_EQ(rows[0].target, 9.99);
    EXPECT_EQ(rows[1].suggested->id, "x9G");
    EXPECT_FALSE(rows[1].level) << "GBR has no level";
    // At the floor the aim is 0.35 × 9.99 = 3.4965, which lands on the 3.49 tier.
    EXPECT_EQ(rows[2].suggested->id, "x3I") << "IND at 0.25 is held to the 0.35 floor: 3.49";
    EXPECT_EQ(rows[3].suggested->id, "t9") << "the base territory is suggested its own point";
    EXPECT_EQ(rows[3].currency, "USD");

    // Counted before the second read, so that twice this number shows a repeated read asks for
    // everything again.
    const auto requests = sent().size();
    EXPECT_EQ(SubscriptionPricing::read(*client, "sub1", levels), rows);
    EXPECT_EQ(sent().size(), 2 * requests) << "the same requests without a progress callback";
}

TEST_F(SubscriptionReadTests, NoPricesStillReadsUSAPointsAndSuggestsNothing) {
    // Replaces the prices scripted in SetUp. Without a price there is no reference and no tier to
    // look up, so two requests are left: the prices and the USA points.
    api.document(pricesPath, {{"data", json::array()}});
    std::vector<std::string> progress;
    EXPECT_TRUE(SubscriptionPricing::read(*client, "sub1", {}, [&](const std::string& text) {
                    progress.push_back(text);
                }).empty());
    EXPECT_EQ(progress, (std::vector<std::string>{"Reading current prices…", "Reading USA price points…"}));
    EXPECT_EQ(sent().size(), 2u);
}

} // namespace
} // namespace lumo::testing
