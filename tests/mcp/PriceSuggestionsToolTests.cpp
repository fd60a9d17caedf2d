/*
 * Runs the get_price_suggestions tool against a scripted App Store Connect and a scripted World
 * Bank and checks its answers. SetUp stores two apps and scripts the catalogue, prices and levels;
 * call() then runs the tool once on a fresh server over the shared store. The expected rows join
 * the prices now set, the price points with their equalized points abroad, and the World Bank
 * levels. Request counts are checked too, so the order of calls within a test matters.
 */
#include "asc/ASCFixture.h"
#include "fakes/FakeWorldBank.h"
#include "fakes/TempFolder.h"
#include "mcp/ToolCall.h"
#include "pricing/WorldBank.h"
#include "store/LumoStore.h"

namespace lumo::testing {
namespace {

using nlohmann::json;

json related(const std::string& type, const std::string& id) { return {{"data", {{"type", type}, {"id", id}}}}; }

// Amounts are strings here while the expected rows hold numbers, so the tool has to convert them.
// Equalized points pass a territory, because one list mixes countries.
json pricedAt(const std::string& type, const std::string& id, const std::string& price,
              std::optional<std::string> territory = std::nullopt) {
    json point = FakeAppStoreConnect::resource(type, id, {{"customerPrice", price}, {"proceeds", "1"}});
    if (territory) point["relationships"] = {{"territory", related("territories", *territory)}};
    return point;
}

// A price row holds no amount itself: it links a price point, whose amount is found by id in the
// document's included part. Subscriptions and in-app purchases name that relation differently,
// hence pointRelation.
json currentPrice(const std::string& type, const std::string& pointRelation, const std::string& pointType,
                  const std::string& id, const std::string& point, const std::string& territory) {
    return {{"type", type},
            {"id", id},
            {"relationships", {{pointRelation, related(pointType, point)}, {"territory", related("territories", territory)}}}};
}

// The App Store Connect app "asc1" with the in-app purchase "p1" and the subscription "s1", both priced
// in the USA, Germany and India, and the World Bank's levels of the USA and India.
class PriceSuggestionsToolTests : public ASCFixture {
protected:
    void SetUp() override {
        TrackedApp app;
        app.id = "a1";
        app.name = "Budget Buddy";
        app.ascID = "asc1";
        store.saveApp(app);
        // The same object is saved again under a new id and without an ascID, which gives the
        // refusal test an app that exists but isn't connected.
        app.id = "a2";
        app.ascID.reset();
        store.saveApp(app);

        // These five answers describe what the app sells. A purchase id is looked up in them
        // first, so an unknown one is refused before any price is requested.
        api.document("/v1/apps/asc1/appInfos", {{"data", json::array()}});
        api.list("/v1/apps/asc1/inAppPurchasesV2",
                 {FakeAppStoreConnect::resource("inAppPurchases", "p1",
                                                {{"inAppPurchaseType", "NON_CONSUMABLE"}, {"productId", "pro.lifetime"}})},
                 50);
        api.list("/v2/inAppPurchases/p1/versions", {}, 50);
        api.document("/v1/apps/asc1/subscriptionGroups",
                     {{"data",
                       {{{"type", "subscriptionGroups"},
                         {"id", "g1"},
                         {"relationships", {{"subscriptions", {{"data", {{{"type", "subscriptions"}, {"id", "s1"}}}}}}}}}}},
                      {"included", {FakeAppStoreConnect::resource("subscriptions", "s1", {{"productId", "pro.monthly"}})}}});
        api.list("/v1/subscriptions/s1/versions", {}, 50);

        scriptSubscription();
        scriptPurchase();
        // A level is the purchasing power figure divided by the exchange rate: India 20 / 80 =
        // 0.25, USA 1 / 1 = 1. Germany gets no entry, so its rows carry no relativePriceLevel.
        bank.values(WorldBank::pppIndicator, {FakeWorldBank::entry("USA", 1, "2023"), FakeWorldBank::entry("IND", 20, "2023")});
        bank.values(WorldBank::fxIndicator, {FakeWorldBank::entry("USA", 1, "2023"), FakeWorldBank::entry("IND", 80, "2023")});
    }

    void scriptSubscription() {
        const auto price = [](const std::string& id, const std::string& point, const std::string& territory) {
            return currentPrice("subscriptionPrices", "subscriptionPricePoint", "subscriptionPricePoints", id, point,
                                territory);
        };
        api.document("/v1/subscriptions/s1/prices",
                     {{"data", {price("1", "sU", "USA"), price("2", "sD", "DEU"), price("3", "sI", "IND")}},
                      {"included",
                       {pricedAt("subscriptionPricePoints", "sU", "9.99"), pricedAt("subscriptionPricePoints", "sD", "9.99"),
                        pricedAt("subscriptionPricePoints", "sI", "799"),
                        FakeAppStoreConnect::resource("territories", "USA", {{"currency", "USD"}}),
                        FakeAppStoreConnect::resource("territories", "DEU", {{"currency", "EUR"}}),
                        FakeAppStoreConnect::resource("territories", "IND", {{"currency", "INR"}})}}});
        api.list("/v1/subscriptionPricePoints/sU/equalizations",
                 {pricedAt("subscriptionPricePoints", "x", "9.99", "DEU"),
                  pricedAt("subscriptionPricePoints", "y", "799", "IND")},
                 200);
        // The two tiers a suggestion can come from. India's level of 0.25 puts 9.99 at about 2.50,
        // and the expected row takes t3 at 3.49, whose Indian point is 299.
        api.list("/v1/subscriptions/s1/pricePoints",
                 {pricedAt("subscriptionPricePoints", "t3", "3.49"), pricedAt("subscriptionPricePoints", "t9", "9.99")},
                 200);
        api.list("/v1/subscriptionPricePoints/t3/equalizations", {pricedAt("subscriptionPricePoints", "i3", "299", "IND")},
                 200);
        // With no equalized points for this tier Germany ends up without a suggestion, while the
        // USA row still gets 9.99 from the tier itself.
        api.list("/v1/subscriptionPricePoints/t9/equalizations", {}, 200);
    }

    void scriptPurchase() {
        // Germany's price is in the automatic part of the schedule and the USA's in the manual
        // part, so both must be read. No DEU territory resource is included here, which is why the
        // expected currency is empty.
        api.document("/v1/inAppPurchasePriceSchedules/p1/automaticPrices",
                     {{"data", {currentPrice("inAppPurchasePrices", "inAppPurchasePricePoint", "inAppPurchasePricePoints",
                                             "a", "pD", "DEU")}},
                      {"included", {pricedAt("inAppPurchasePricePoints", "pD", "5.99")}}});
        api.document("/v1/inAppPurchasePriceSchedules/p1/manualPrices",
                     {{"data", {currentPrice("inAppPurchasePrices", "inAppPurchasePricePoint", "inAppPurchasePricePoints",
                                             "m", "pU", "USA")}},
                      {"included", {pricedAt("inAppPurchasePricePoints", "pU", "4.99"),
                                    FakeAppStoreConnect::resource("territories", "USA", {{"currency", "USD"}})}}});
        api.list("/v2/inAppPurchases/p1/pricePoints", {pricedAt("inAppPurchasePricePoints", "q5", "4.99")}, 200);
        // Unlike the subscription's 9.99 tier, this one has a German point, so Germany gets a
        // suggestion of 5.49 although it has no level.
        api.list("/v1/inAppPurchasePricePoints/q5/equalizations",
                 {pricedAt("inAppPurchasePricePoints", "qD", "5.49", "DEU")}, 200);
    }

    // Each call builds a new server, so whatever carries over between calls, such as the cached
    // levels, has to live outside it. With connected false the App Store Connect client stays
    // unset.
    ToolAnswer call(const json& arguments, bool connected = true) {
        MCPServer::Clients clients;
        if (connected) clients.asc = client.get();
        clients.worldBank = {&bankHTTP, bank.baseURL()};
        MCPServer server(store, clients, ServerEnvironment::fixed({}), clock);
        return callTool(server, "get_price_suggestions", arguments);
    }

    TempFolder temp;
    LumoStore store{temp.file("Lumo.sqlite"), clock};
    FakeWorldBank bank;
    // Gone before the fake, so that no kept-alive connection holds up its stop.
    CurlHTTPClient bankHTTP;
};

TEST_F(PriceSuggestionsToolTests, SubscriptionRowsInTheReadersOrderFilteredByTerritory) {
    const ToolAnswer all = call({{"app_id", "a1"}, {"purchase_id", "s1"}});
    ASSERT_FALSE(all.isError) << all.text;
    EXPECT_EQ(json::parse(all.text), json::parse(R"([
        {"currency": "EUR", "current": 9.99, "territory": "DEU"},
        {"currency": "INR", "current": 799, "relativePriceLevel": 0.25, "suggested": 299, "territory": "IND"},
        {"currency": "USD", "current": 9.99, "relativePriceLevel": 1, "suggested": 9.99, "territory": "USA"}])"))
        << "DEU has no level, and its tier has no equalized point there";
    // Parsing hides layout and key order, so the raw text is checked as well: indented by two
    // spaces, with currency as the first key.
    EXPECT_TRUE(all.text.starts_with("[\n  {\n    \"currency\"")) << all.text;

    // Lower-case codes match too, and XYZ, which has no price, neither adds a row nor causes an
    // error.
    for (const json& filter : {json{"ind", "usa"}, json{"IND", "USA", "XYZ"}}) {
        const json rows = json::parse(call({{"app_id", "a1"}, {"purchase_id", "s1"}, {"territories", filter}}).text);
        ASSERT_EQ(rows.size(), 2u) << filter;
        EXPECT_EQ(rows[0]["territory"], "IND");
    }
    // A filter that matches nothing gives an empty array, whereas an empty filter counts as no
    // filter.
    EXPECT_EQ(call({{"app_id", "a1"}, {"purchase_id", "s1"}, {"territories", {"FRA"}}}).text, "[]");
    EXPECT_EQ(call({{"app_id", "a1"}, {"purchase_id", "s1"}, {"territories", json::array()}}).text, all.text);
    EXPECT_EQ(bank.requests().size(), 2u) << "the levels are fetched once, then cached";
}

TEST_F(PriceSuggestionsToolTests, APurchaseIsReadThroughItsPriceSchedule) {
    const ToolAnswer answer = call({{"app_id", "a1"}, {"purchase_id", "p1"}});
    ASSERT_FALSE(answer.isError) << answer.text;
    EXPECT_EQ(json::parse(answer.text), json::parse(R"([
        {"currency": "", "current": 5.99, "suggested": 5.49, "territory": "DEU"},
        {"currency": "USD", "current": 4.99, "relativePriceLevel": 1, "suggested": 4.99, "territory": "USA"}])"));
}

TEST_F(PriceSuggestionsToolTests, RefusalsNameWhatIsMissing) {
    const std::string signIn = "Sign in with Vantor to reach App Store Connect (Vantor Lumo \u2192 Settings).";
    // An unknown app and an app without an ascID get the same answer, and a purchase_id of one
    // space counts as empty.
    const std::vector<std::pair<json, std::string>> cases{
        {json::object(), "Unexpected data: Missing app_id"},
        {{{"app_id", "nope"}, {"purchase_id", "s1"}}, "Connect this app to App Store Connect first."},
        {{{"app_id", "a2"}, {"purchase_id", "s1"}}, "Connect this app to App Store Connect first."},
        {{{"app_id", "a1"}, {"purchase_id", " "}}, "Unexpected data: purchase_id is empty. Pass an in-app purchase's id from get_app_context purchases[].id."},
        {{{"app_id", "a1"}, {"purchase_id", "s9"}}, "Unknown purchase in this app."},
    };
    for (const auto& [arguments, text] : cases)
        EXPECT_EQ(call(arguments), (ToolAnswer{text, true})) << arguments;
    EXPECT_EQ(call({{"app_id", "a1"}, {"purchase_id", "s1"}}, false), (ToolAnswer{signIn, true}));
    const ToolAnswer wrongType = call({{"app_id", "a1"}, {"purchase_id", "s1"}, {"territories", {"USA", 1}}});
    EXPECT_TRUE(wrongType.isError);
    EXPECT_NE(wrongType.text.find("territories"), std::string::npos) << wrongType.text;
    EXPECT_EQ(sent().size(), 5u) << "only the unknown purchase's context was read";
    EXPECT_TRUE(bank.requests().empty());

    // This needs the World Bank untouched so far, since levels cached by an earlier success would
    // hide the failure. A failed rate lookup fails the whole call.
    bank.answer(WorldBank::fxIndicator, FakeResponse::json(json::object(), 500));
    EXPECT_TRUE(call({{"app_id", "a1"}, {"purchase_id", "s1"}}).isError);
}

} // namespace
} // namespace lumo::testing
