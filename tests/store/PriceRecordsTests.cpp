#include "base/Base64.h"
#include "base/LumoError.h"
#include "store/CurrentPrice.h"
#include "store/PriceChange.h"
#include "store/PriceLevel.h"
#include "store/PricePoint.h"

#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>

using namespace lumo;

namespace price_records_tests {

std::string pointID(const nlohmann::json& object) {
    return base64URLEncode(object.dump());
}

CurrentPrice price(const std::string& territory, double customer, bool manual = false) {
    return {territory, "USD", {"pp-" + territory, territory, customer, customer * 0.7}, manual};
}

TEST(PricePoint, DecodesIdsAsBase64URLObjects) {
    EXPECT_EQ((PricePoint{pointID({{"s", "6"}, {"t", "USA"}, {"p", "10001"}}), "USA", 0.99, 0.7}.tier()), "10001");
    EXPECT_EQ((PricePoint{pointID({{"p", 10001}}), "USA", 0, 0}.tier()), "10001");
    const auto members = PricePoint::decodeID(pointID({{"a", true}, {"b", nullptr}, {"c", {1}}, {"d", 1.5}}));
    ASSERT_TRUE(members);
    EXPECT_EQ(*members, (std::map<std::string, std::string>{{"a", "1"}, {"d", "1.5"}}));

    // {"p":"10001"} is 13 bytes: 18 characters, which need two "=" before they decode.
    const std::string eighteen = base64URLEncode(R"({"p":"10001"})");
    ASSERT_EQ(eighteen.size(), 18u);
    EXPECT_EQ((PricePoint{eighteen, "USA", 0, 0}.tier()), "10001");

    for (const std::string& bad : std::vector<std::string>{"not base64!", base64URLEncode("[1,2]"), base64URLEncode("no json"), std::string()})
        EXPECT_FALSE(PricePoint::decodeID(bad)) << bad;
    EXPECT_TRUE(PricePoint::decodeID(pointID({{"t", "USA"}})));
    EXPECT_FALSE((PricePoint{pointID({{"t", "USA"}}), "USA", 0, 0}.tier()));
}

TEST(PriceChange, RowsForTerritoriesWhoseCustomerPriceMoved) {
    const std::vector<CurrentPrice> before{price("USA", 0.99), price("DEU", 1.09), price("GBR", 0.99),
                                           price("USA", 5.99)};
    CurrentPrice sameAmount = price("GBR", 0.99);
    sameAmount.point.proceeds = 0.1; // a new point at the same price is no change
    const std::vector<CurrentPrice> after{price("USA", 1.99), sameAmount, price("AUS", 1.49), price("DEU", 0.99)};
    const auto rows = PriceChange::changes("app", "iap", std::string("gold"), std::nullopt, before, after, 100.5);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (PriceChange{"app", "iap", "gold", std::nullopt, "AUS", "USD", std::nullopt, 1.49, 100.5}));
    EXPECT_EQ(rows[1].territory, "DEU");
    EXPECT_EQ(rows[1].before, 1.09);
    EXPECT_EQ(rows[2].territory, "USA");
    EXPECT_EQ(rows[2].before, 0.99) << "the first before entry of a territory counts";
    EXPECT_FALSE(rows[0].toJSON().contains("before"));
    EXPECT_TRUE(PriceChange::changes("app", "iap", {}, {}, before, before, 0).size() == 1)
        << "only the repeated USA entry differs from its first";
    EXPECT_TRUE(PriceChange::changes("app", "iap", {}, {}, after, {}, 0).empty());
}

TEST(PriceRecords, JSONFormsRequireEveryKeyAndRefuseUnusableLevels) {
    const CurrentPrice current = price("JPN", 160, true);
    EXPECT_EQ(CurrentPrice::fromJSON(current.toJSON()), current);
    nlohmann::json withoutManual = current.toJSON();
    withoutManual.erase("manual");
    EXPECT_THROW(CurrentPrice::fromJSON(withoutManual), LumoError);

    const PriceLevel level{"DEU", 0.75, 0.92, "2023"};
    EXPECT_EQ(PriceLevel::fromJSON(level.toJSON()), level);
    EXPECT_NEAR(level.relative(), 0.75 / 0.92, 1e-12);
    for (const double bad : {0.0, -1.0, std::numeric_limits<double>::infinity()}) {
        EXPECT_FALSE(PriceLevel::isUsable(bad, 1)) << bad;
        EXPECT_FALSE(PriceLevel::isUsable(1, bad)) << bad;
    }
    EXPECT_FALSE(PriceLevel::isUsable(std::numeric_limits<double>::quiet_NaN(), 1));
    EXPECT_THROW(PriceLevel::fromJSON({{"region", "X"}, {"ppp", 0}, {"fx", 1}, {"year", ""}}), LumoError);
}

} // namespace price_records_tests
