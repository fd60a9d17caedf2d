/*
 * Checks how chosen subscription prices become one request per changed territory. Each choice is
 * checked against the saved current price, against the live price if live prices were read, and
 * against the new amount. A rise spares existing subscribers and a cut reaches them. Blockers
 * remove the steps but leave the warnings in place, and territories whose live price has moved are
 * skipped with a warning.
 */
#include "base/Base64.h"
#include "pricing/SubscriptionPricing.h"
#include "store/CurrentPrice.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace lumo;

namespace subscription_price_changes_tests {

// A subscription price point id as App Store Connect makes them: base64url of {"s","t","p"}.
std::string point(const std::string& territory, const std::string& tier, const std::string& subscription = "sub1") {
    return base64URLEncode(nlohmann::json{{"s", subscription}, {"t", territory}, {"p", tier}}.dump());
}

// Currency and the manual flag are the same for every territory. The tier ends up in the point id,
// so two prices of equal amount can still be different points.
CurrentPrice saved(const std::string& territory, double customerPrice, const std::string& tier = "1") {
    return {territory, "EUR", {point(territory, tier), territory, customerPrice, customerPrice * 0.7}, false};
}

// Runs the change planner on a fixed set of saved prices, so that a test states just its choices,
// new amounts and live prices. Without a live argument nothing is compared with the store.
UploadPlan plan(const std::map<std::string, std::string>& chosen, const std::map<std::string, double>& prices,
                const std::optional<std::vector<CurrentPrice>>& live = std::nullopt, std::int64_t first = 0) {
    // DEU is listed twice and the first entry counts. A new price of 8.99 is a cut against 9.99
    // but would be a rise against 1, which the blocker test below would show in its warning.
    const std::vector<CurrentPrice> current{saved("DEU", 9.99), saved("FRA", 9.99), saved("ITA", 9.99),
                                            saved("JPN", 1500), saved("DEU", 1)};
    return SubscriptionPricing::apply("sub1", "pro", current, live, chosen, prices, first);
}

// Puts the step id before the country unless it is 0, so that one list checks order and numbering:
// steps starting at 5 read "5DEU", "6JPN", and steps starting at 0 read "DEU", "1ITA".
std::vector<std::string> countries(const UploadPlan& made) {
    std::vector<std::string> list;
    for (const UploadStep& step : made.steps)
        list.push_back(step.id == 0 ? step.fields.at("country") : std::to_string(step.id) + step.fields.at("country"));
    return list;
}

// The sentence about higher prices is appended to this same warning and does not form one of its
// own.
const std::string priceNote = "pro: lower subscription prices reach existing subscribers at their next renewal.";

TEST(SubscriptionPriceChanges, OneNewPricePerChangedTerritory) {
    // FRA is chosen at the point it already has. It gets no step, uses up no id, and needs no
    // amount in the second map.
    const UploadPlan made = plan({{"DEU", point("DEU", "7")}, {"FRA", point("FRA", "1")}, {"JPN", point("JPN", "3")}},
                                 {{"DEU", 12.99}, {"JPN", 1200}}, std::nullopt, 5);
    EXPECT_TRUE(made.blockers.empty());
    EXPECT_EQ(countries(made), (std::vector<std::string>{"5DEU", "6JPN"})) << "FRA keeps its price";
    const UploadStep& step = made.steps.front();
    EXPECT_EQ(step.locale, "DEU");
    EXPECT_EQ(step.kind, UploadStep::Kind::setPrices);
    EXPECT_EQ(step.method + " " + step.path, "POST /v1/subscriptionPrices");
    EXPECT_EQ(step.product, "pro");
    EXPECT_FALSE(step.newVersionFor);
    // The text is compared as a whole, so key order and the null startDate count. The flag
    // preserveCurrentPrice is true because 12.99 is above the saved 9.99.
    EXPECT_EQ(step.body,
              R"({"data":{"attributes":{"preserveCurrentPrice":true,"startDate":null},"relationships":{)"
              R"("subscription":{"data":{"id":"sub1","type":"subscriptions"}},)"
              R"("subscriptionPricePoint":{"data":{"id":")" + point("DEU", "7") +
                  R"(","type":"subscriptionPricePoints"}},"territory":{"data":{"id":"DEU","type":"territories"}}},)"
                  R"("type":"subscriptionPrices"}})")
        << "DEU keeps its first saved price, 9.99, so 12.99 is higher";
    // JPN goes from 1500 down to 1200, so existing subscribers are to get the lower price.
    EXPECT_NE(made.steps[1].body.find(R"("preserveCurrentPrice":false)"), std::string::npos);
    EXPECT_EQ(made.warnings, std::vector<std::string>{priceNote + " Higher prices in DEU apply to new subscribers only."});
}

TEST(SubscriptionPriceChanges, NothingToChangeGivesAnEmptyPlan) {
    // The second input chooses the points that DEU and ITA already have, so the missing amounts
    // block nothing.
    for (const auto& chosen : {std::map<std::string, std::string>{},
                               std::map<std::string, std::string>{{"DEU", point("DEU", "1")}, {"ITA", point("ITA", "1")}}}) {
        const UploadPlan made = plan(chosen, {});
        EXPECT_TRUE(made.steps.empty() && made.blockers.empty() && made.warnings.empty()) << chosen.size();
    }
}

TEST(SubscriptionPriceChanges, AnyBlockerEmptiesTheSteps) {
    struct Case {
        std::string territory;
        std::string pointID;
        std::string blocker;
    };
    // A point without "t" can't be read, while one without "s" can be read but belongs to no known
    // product. USA is not among the saved prices, and the last case is a proper change that lacks
    // its new amount.
    const std::vector<Case> cases{
        {"ITA", "not base64!", "pro: the saved price for ITA can't be read. Open Pricing, press Suggest prices and save again."},
        {"ITA", base64URLEncode(R"({"s":"sub1"})"), "pro: the saved price for ITA can't be read. Open Pricing, press Suggest prices and save again."},
        {"ITA", point("FRA", "2"), "pro: the saved price for ITA belongs to another country or product."},
        {"ITA", point("ITA", "2", "sub9"), "pro: the saved price for ITA belongs to another country or product."},
        {"ITA", base64URLEncode(R"({"t":"ITA"})"), "pro: the saved price for ITA belongs to another country or product."},
        {"USA", point("USA", "2"), "pro: no saved current price for USA. Open Pricing, press Suggest prices and save again."},
        {"ITA", point("ITA", "2"), "pro: the saved plan for ITA has no price. Open Pricing and save again."},
    };
    for (const Case& c : cases) {
        // DEU and FRA are proper changes that would give two steps on their own, so an empty list
        // shows that the third choice stops them too.
        const UploadPlan made = plan({{"DEU", point("DEU", "5")}, {"FRA", point("FRA", "5")}, {c.territory, c.pointID}},
                                     {{"DEU", 8.99}, {"FRA", 10.99}});
        EXPECT_TRUE(made.steps.empty()) << c.blocker;
        EXPECT_EQ(made.blockers, std::vector<std::string>{c.blocker});
        // FRA rises from 9.99 to 10.99 and is named; DEU falls to 8.99 and is not. The warnings
        // are still given although no step remains.
        EXPECT_EQ(made.warnings, std::vector<std::string>{priceNote + " Higher prices in FRA apply to new subscribers only."})
            << c.blocker;
    }
}

TEST(SubscriptionPriceChanges, PricesThatMovedSinceSavingAreLeftAlone) {
    const std::map<std::string, std::string> chosen{
        {"DEU", point("DEU", "5")}, {"FRA", point("FRA", "1")}, {"ITA", point("ITA", "5")}, {"JPN", point("JPN", "5")}};
    const std::map<std::string, double> prices{{"DEU", 9.99}, {"ITA", 9.99}, {"JPN", 1500}};

    // FRA and ITA have the saved amount of 9.99 but another tier, so it is the point that tells
    // whether a price moved, not the amount. DEU matches its saved price and JPN is absent.
    const UploadPlan moved = plan(chosen, prices, std::vector<CurrentPrice>{saved("DEU", 9.99), saved("FRA", 9.99, "2"),
                                                                          saved("ITA", 9.99, "3")});
    // DEU still gets its step because the point changes from tier 1 to tier 5, even though the
    // amount stays at 9.99.
    EXPECT_EQ(countries(moved), std::vector<std::string>{"DEU"}) << "equal prices are not higher";
    EXPECT_EQ(moved.warnings,
              (std::vector<std::string>{"pro: FRA, ITA, JPN changed in App Store Connect since you saved; those are "
                                        "left alone.",
                                        priceNote}))
        << "FRA keeps its price but moved all the same; JPN has no live price";

    // An empty list means the live prices were read and none was found, so all four territories
    // count as moved. With no step left, the note about renewals is dropped as well.
    const UploadPlan noneLive = plan(chosen, prices, std::vector<CurrentPrice>{});
    EXPECT_TRUE(noneLive.steps.empty());
    EXPECT_EQ(noneLive.warnings,
              std::vector<std::string>{"pro: DEU, FRA, ITA, JPN changed in App Store Connect since you saved; those are "
                                       "left alone."});
    EXPECT_EQ(countries(plan(chosen, prices)), (std::vector<std::string>{"DEU", "1ITA", "2JPN"}))
        << "without live prices nothing is compared";
}

} // namespace subscription_price_changes_tests
