/*
 * Pins down how a product's chosen prices are turned into upload steps and how the saved plan
 * survives storage. A plan is made from chosen point ids and current prices, goes to JSON and
 * back, and is then applied: a purchase gives one schedule covering the whole product, a
 * subscription gives a new price per territory. Point ids carry their territory inside, so a
 * choice can be checked against the country it is saved for. Problems come back as blocker
 * sentences in place of steps, and the tests compare those sentences word for word.
 */
#include "base/Base64.h"
#include "base/LumoError.h"
#include "pricing/SavedPricePlan.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace lumo;

namespace saved_price_plan_tests {

// The id is the base64url text of a small JSON object whose "t" is the territory. The "s" is fixed
// at 6, which matters in the subscription test below, where the plan has to be applied to an id of
// the same value.
std::string point(const std::string& territory, const std::string& tier) {
    return base64URLEncode(nlohmann::json{{"s", "6"}, {"t", territory}, {"p", tier}}.dump());
}

// Currency and amounts are the same for all territories, so two of these prices differ just by
// territory, tier and the manual flag.
CurrentPrice price(const std::string& territory, bool manual, const std::string& tier = "1") {
    return {territory, "USD", {point(territory, tier), territory, 1.99, 1.4}, manual};
}

TEST(SavedPricePlan, ScheduleKeepsManualPricesWithTheChosenOnesInPlace) {
    // JPN and USA are manual and FRA is not. With DEU and JPN chosen, the schedule must hold DEU
    // at tier 7, JPN moved from tier 1 to tier 8, and USA kept at tier 1, while FRA is left out.
    const std::vector<CurrentPrice> current{price("JPN", true), price("USA", true), price("FRA", false)};
    const std::map<std::string, std::string> chosen{{"DEU", point("DEU", "7")}, {"JPN", point("JPN", "8")}};
    const UploadPlan plan = SavedPricePlan::priceScheduleStep("iap1", "gold", current, chosen, 4);
    // The streamed front() is evaluated just when the check fails, and then the list has at least
    // one entry.
    ASSERT_TRUE(plan.blockers.empty()) << plan.blockers.front();
    ASSERT_EQ(plan.steps.size(), 1u);
    const UploadStep& step = plan.steps.front();
    // The last argument of the call, 4, becomes the id of the first step.
    EXPECT_EQ(step.id, 4);
    // The locale holds the base territory, which is not one of the two countries being changed.
    EXPECT_EQ(step.locale, "USA");
    EXPECT_EQ(step.kind, UploadStep::Kind::setPrices);
    EXPECT_EQ(step.method + " " + step.path, "POST /v1/inAppPurchasePriceSchedules");
    // The count covers the two chosen countries, not the three entries in the body; USA is resent
    // unchanged.
    EXPECT_EQ(step.fields, (std::map<std::string, std::string>{{"countries", "2"}}));
    EXPECT_EQ(step.product, "gold");
    EXPECT_EQ(step.title(), "New prices for gold in 2 countries");

    // Wraps an id and type in the "data" object that JSON:API relationships use.
    const auto reference = [](const std::string& type, const std::string& id) {
        return nlohmann::json{{"data", {{"id", id}, {"type", type}}}};
    };
    nlohmann::json included = nlohmann::json::array();
    nlohmann::json manual = nlohmann::json::array();
    // Local ids number the merged prices from 0 in territory order. They tie the entries under
    // "manualPrices" to the full records under "included", so both lists must use the same text.
    const std::vector<std::pair<std::string, std::string>> expected{
        {"${p0-DEU}", point("DEU", "7")}, {"${p1-JPN}", point("JPN", "8")}, {"${p2-USA}", point("USA", "1")}};
    for (const auto& [local, pointID] : expected) {
        manual.push_back({{"id", local}, {"type", "inAppPurchasePrices"}});
        // A null startDate is written out as a member of the attributes; a body without the key
        // would not match.
        included.push_back({{"attributes", {{"startDate", nullptr}}},
                            {"id", local},
                            {"relationships",
                             {{"inAppPurchasePricePoint", reference("inAppPurchasePricePoints", pointID)},
                              {"inAppPurchaseV2", reference("inAppPurchases", "iap1")}}},
                            {"type", "inAppPurchasePrices"}});
    }
    const nlohmann::json document = {
        {"data",
         {{"relationships",
           {{"baseTerritory", reference("territories", "USA")},
            {"inAppPurchase", reference("inAppPurchases", "iap1")},
            {"manualPrices", {{"data", manual}}}}},
          {"type", "inAppPurchasePriceSchedules"}}},
        {"included", included}};
    // nlohmann's default object keeps its keys sorted, so the order in which the expected document
    // is written above has no effect on the compared text.
    EXPECT_EQ(step.body, document.dump()) << "sorted keys, no white space";
}

TEST(SavedPricePlan, ProblemsBlockTheWholeSchedule) {
    // Checks in passing that no step is left beside the blockers. EXPECT is needed here, because a
    // failing ASSERT returns nothing and so can't be used in a lambda that returns a value.
    const auto blockers = [](const std::vector<CurrentPrice>& current, const std::map<std::string, std::string>& chosen) {
        const UploadPlan plan = SavedPricePlan::priceScheduleStep("iap1", "gold", current, chosen, 0);
        EXPECT_TRUE(plan.steps.empty());
        return plan.blockers;
    };
    // Without a choice there is nothing to upload, so even an empty list of current prices raises
    // no complaint.
    EXPECT_TRUE(blockers({}, {}).empty());
    // USA is there but not manual. A schedule needs a manual price as its base, so a list without
    // one counts as missing.
    EXPECT_EQ(blockers({price("USA", false)}, {{"DEU", point("DEU", "2")}}),
              std::vector<std::string>{
                  "gold: current prices are missing. Open Pricing, press Suggest prices and save again."});
    // CAN comes first in the list, yet USA is the base as soon as it is manual. The chosen point
    // equals the current one and is refused all the same: naming the base territory is enough.
    EXPECT_EQ(blockers({price("CAN", true), price("USA", true)}, {{"USA", point("USA", "1")}}),
              std::vector<std::string>{"gold: change the base price (USA) in App Store Connect."});
    EXPECT_EQ(blockers({price("CAN", true), price("DEU", true)}, {{"CAN", point("CAN", "1")}}),
              std::vector<std::string>{"gold: change the base price (CAN) in App Store Connect."})
        << "without USA the first manual price is the base";
}

// A point of another country is the owner's mistake; an id that names no country is one nothing can
// read, which fresh suggestions mend.
TEST(SavedPricePlan, EachChosenPointIdGetsTheSentenceForWhatItIs) {
    const std::string unreadable = "gold: the saved price for JPN can't be read. Open Pricing, press Suggest prices and save again.";
    // Without a blocker the id must pass and give a step. "point-JPN-29900" uses letters that
    // base64url allows but does not decode to the expected JSON, the array decodes to JSON that is
    // not an object, and the object with just "s" and "p" has no territory to compare.
    const struct {
        std::string pointID;
        std::optional<std::string> blocker;
    } cases[] = {
        {point("JPN", "2"), std::nullopt},
        {point("FRA", "2"), "gold: the saved price for JPN belongs to another country."},
        {"%%%", unreadable},
        {"point-JPN-29900", unreadable},
        {base64URLEncode("[\"JPN\"]"), unreadable},
        {base64URLEncode(R"({"s":"6","p":"2"})"), unreadable},
        {"", unreadable},
    };
    for (const auto& c : cases) {
        // USA is manual and serves as the base, so the outcome depends on the JPN id alone.
        const UploadPlan plan = SavedPricePlan::priceScheduleStep("iap1", "gold", {price("USA", true)}, {{"JPN", c.pointID}}, 0);
        // Comparing the whole list also catches a second blocker for the same id.
        EXPECT_EQ(plan.blockers, c.blocker ? std::vector<std::string>{*c.blocker} : std::vector<std::string>{}) << c.pointID;
        EXPECT_EQ(plan.steps.size(), c.blocker ? 0u : 1u) << c.pointID;
    }
}

TEST(SavedPricePlan, MakeKeepsWhatEachKindNeedsAndStoresSince2001) {
    // JPN is chosen but not manual, USA is manual but not chosen, and DEU is neither, so the two
    // kinds of product must keep different entries.
    const std::vector<CurrentPrice> current{price("DEU", false), price("USA", true), price("JPN", false)};
    const SavedPricePlan purchase =
        SavedPricePlan::make("gold", {{"JPN", point("JPN", "3")}}, current, 1'700'000'000, false, std::nullopt);
    // A purchase keeps its manual prices, since the schedule has to send them again. The JPN price
    // is dropped although JPN is chosen.
    EXPECT_EQ(purchase.current, std::vector<CurrentPrice>{price("USA", true)});
    EXPECT_FALSE(purchase.subscription);
    const SavedPricePlan subscription =
        SavedPricePlan::make("pro", {{"JPN", point("JPN", "3")}}, current, 1'700'000'000, true,
                             std::map<std::string, double>{{"JPN", 480}});
    // A subscription keeps the current prices of the chosen territories, which are what new and
    // live prices are compared with later.
    EXPECT_EQ(subscription.current, std::vector<CurrentPrice>{price("JPN", false)});
    EXPECT_EQ(subscription.subscription, true);

    const nlohmann::json stored = purchase.toJSON();
    // Stored times count seconds from the start of 2001, which is 978,307,200 seconds after 1970,
    // so 1,700,000,000 is written as 721,692,800.
    EXPECT_EQ(stored.at("readAt").get<double>(), 1'700'000'000 - 978'307'200);
    // Values that are not set leave their keys out of the JSON altogether.
    for (const char* absent : {"subscription", "prices", "live"})
        EXPECT_FALSE(stored.contains(absent)) << absent;
    EXPECT_EQ(SavedPricePlan::fromJSON(stored), purchase);
    SavedPricePlan withLive = subscription;
    // An empty live list says that no territory has a live price, while an absent one says that
    // live prices were not read. Applying the plan treats the two differently, so storage has to
    // keep them apart.
    withLive.live = std::vector<CurrentPrice>{};
    EXPECT_EQ(SavedPricePlan::fromJSON(withLive.toJSON()), withLive) << "a known empty list stays a list";
    for (const char* required : {"productID", "chosen", "current", "readAt"}) {
        // A fresh copy per round, so exactly one key is missing at a time.
        nlohmann::json missing = stored;
        missing.erase(required);
        EXPECT_THROW(SavedPricePlan::fromJSON(missing), LumoError) << required;
    }
    nlohmann::json wrongType = stored;
    // Point ids must be strings; a number has to end in a LumoError too, not in an exception of
    // the JSON library.
    wrongType["chosen"] = {{"JPN", 3}};
    EXPECT_THROW(SavedPricePlan::fromJSON(wrongType), LumoError);
}

TEST(SavedPricePlan, SettingTextsReadTheStoredFormThenTheOlderOne) {
    const SavedPricePlan stored =
        SavedPricePlan::make("gold", {{"JPN", point("JPN", "3")}}, {price("USA", true)}, 1'700'000'000, false, std::nullopt);
    // The stored form carries its own product id, so the second argument has no effect.
    EXPECT_EQ(SavedPricePlan::fromSetting(stored.toJSON().dump(), "ignored"), stored);

    // The older form is a bare object from territory to point id. It names no product, so the
    // second argument supplies it, and its ids are taken over without being decoded.
    const auto older = SavedPricePlan::fromSetting(R"({"JPN":"p-3","USA":"p-1"})", "gold");
    ASSERT_TRUE(older);
    EXPECT_EQ(older->productID, "gold");
    EXPECT_EQ(older->chosen, (std::map<std::string, std::string>{{"JPN", "p-3"}, {"USA", "p-1"}}));
    EXPECT_TRUE(older->current.empty());
    // The older text holds no time of reading, so the plan gets the fixed earliest one.
    EXPECT_EQ(older->readAt, SavedPricePlan::distantPast);
    EXPECT_FALSE(older->subscription);
    EXPECT_FALSE(older->prices);
    EXPECT_EQ(SavedPricePlan::fromSetting("{}", "gold")->chosen.size(), 0u) << "an empty older plan is a plan";

    // T0 to T1000 make 1001 entries with string values, so the count alone gets this object
    // refused.
    nlohmann::json tooMany = nlohmann::json::object();
    for (int i = 0; i < 1001; ++i)
        tooMany["T" + std::to_string(i)] = "p";
    // The object with "productID" and "chosen" falls between the forms: it lacks "current" and
    // "readAt" for the stored one, and its "chosen" is not a string as the older one requires.
    const std::vector<std::string> neitherForm{"",
                                               "not json",
                                               "[]",
                                               "\"JPN\"",
                                               R"({"JPN":3})",
                                               R"({"JPN":null})",
                                               R"({"productID":"gold","chosen":{}})",
                                               tooMany.dump()};
    // The cut to 40 characters keeps the 1001-entry text from flooding a failure message.
    for (const std::string& neither : neitherForm)
        EXPECT_FALSE(SavedPricePlan::fromSetting(neither, "gold")) << neither.substr(0, 40);
}

TEST(SavedPricePlan, ApplyPlansSubscriptionsAsNewPricesPerTerritory) {
    SavedPricePlan subscription = SavedPricePlan::make("pro", {{"JPN", point("JPN", "3")}},
                                                       {price("USA", true), price("JPN", false)}, 0, true,
                                                       std::map<std::string, double>{{"JPN", 2.99}});
    // The id must be "6" because the point ids carry that value as "s", and a subscription's
    // points are checked against the subscription they are applied to.
    const UploadPlan plan = subscription.apply("6");
    ASSERT_EQ(plan.steps.size(), 1u) << (plan.blockers.empty() ? "" : plan.blockers.front());
    EXPECT_EQ(plan.steps[0].method + " " + plan.steps[0].path, "POST /v1/subscriptionPrices");
    EXPECT_EQ(plan.steps[0].fields, (std::map<std::string, std::string>{{"country", "JPN"}}));
    EXPECT_EQ(plan.steps[0].product, "pro");

    // Without its price a chosen subscription territory can't be judged higher or lower, so it
    // blocks the plan.
    subscription.prices.reset();
    EXPECT_EQ(subscription.apply("6").blockers,
              std::vector<std::string>{"pro: the saved plan for JPN has no price. Open Pricing and save again."})
        << "absent prices count as none";

    const SavedPricePlan purchase = SavedPricePlan::make("gold", {{"JPN", point("JPN", "3")}},
                                                         {price("USA", true)}, 0, false, std::nullopt);
    // The points say "6" while the plan is applied to "iap1": for a purchase the "s" is not
    // compared.
    EXPECT_EQ(purchase.apply("iap1").steps.at(0).path, "/v1/inAppPurchasePriceSchedules");
}

} // namespace saved_price_plan_tests
