#include <nlohmann/json.hpp>

#include "store/StoreFixture.h"

using namespace lumo;

namespace {

AdsPopularity figure(const std::string& country, const std::string& term, const std::string& week,
                     std::optional<int64_t> popularity) {
    return {country, term, week, popularity, std::nullopt, std::nullopt, std::nullopt};
}

using StoreAds = lumo::testing::StoreFixture;

} // namespace

TEST_F(StoreAds, FiguresAreStoredUnderTheTermKeyAndLowerCasedCountry) {
    store->saveAdsPopularity({figure("US", "Photo  Editor", "2025-01-05", 40)}, 1);
    const auto history = store->adsPopularityHistory("us", " PHOTO EDITOR");
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0], figure("us", "photo editor", "2025-01-05", 40));
    EXPECT_EQ(store->adsPopularityHistory("US", "photo editor"), history);
    EXPECT_EQ(store->adsPopularityFetched("2025-01-05"), std::set<std::string>{"us|photo editor"});
    EXPECT_TRUE(store->adsPopularityFetched("2025-01-12").empty());
}

TEST_F(StoreAds, AFigureFetchedAgainReplacesTheWeeksRowWhole) {
    store->saveAdsPopularity({{"us", "vpn", "2025-01-05", 40, 3, "Utilities", 7}}, 1);
    store->saveAdsPopularity({figure("us", "vpn", "2025-01-05", std::nullopt)}, 2);
    const auto rows = raw->query("SELECT * FROM ads_popularity");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].doubleValue("fetched_at"), 2);
    EXPECT_EQ(store->adsPopularityHistory("us", "vpn"),
              std::vector{figure("us", "vpn", "2025-01-05", std::nullopt)});
}

TEST_F(StoreAds, LatestIsTheNewestWeekOfTheAskedCountries) {
    store->saveAdsPopularity({figure("us", "vpn", "2025-01-05", 40), figure("us", "vpn", "2025-01-12", 45),
                              figure("de", "vpn", "2025-01-05", 30), figure("fr", "vpn", "2025-01-12", 20)},
                             1);
    const auto latest = store->latestAdsPopularity({"us", "DE"});
    ASSERT_EQ(latest.size(), 2u);
    EXPECT_EQ(latest.at("us|vpn").week, "2025-01-12");
    EXPECT_EQ(latest.at("de|vpn").popularity, 30);
    EXPECT_TRUE(store->latestAdsPopularity({}).empty());
}

TEST_F(StoreAds, AFailingRowLeavesNoneOfTheCallStored) {
    raw->exec("CREATE TRIGGER refuse BEFORE INSERT ON ads_popularity WHEN NEW.term='bad' BEGIN SELECT "
              "RAISE(ABORT,'no'); END");
    EXPECT_ANY_THROW(
        store->saveAdsPopularity({figure("us", "one", "2025-01-05", 1), figure("us", "two", "2025-01-05", 2),
                                  figure("us", "bad", "2025-01-05", 3)},
                                 1));
    EXPECT_TRUE(raw->query("SELECT * FROM ads_popularity").empty());
}

TEST_F(StoreAds, TopSearchesRoundTripInOrder) {
    EXPECT_EQ(store->adsTop("us", "6007", "2025-01-05"), std::nullopt);
    const std::vector<AdsTopTerm> terms{{"vpn", 1, 90, 5, 2, false},
                                        {"notes", 2, 70, std::nullopt, std::nullopt, true}};
    clock.set(1234);
    store->saveAdsTop(terms, "us", "6007", "2025-01-05");
    EXPECT_EQ(store->adsTop("us", "6007", "2025-01-05"), terms);
    store->saveAdsTop({}, "us", "6007", "2025-01-05");
    EXPECT_EQ(store->adsTop("us", "6007", "2025-01-05"), std::vector<AdsTopTerm>{});
    const auto rows = raw->query("SELECT fetched_at FROM ads_top");
    EXPECT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].doubleValue("fetched_at"), 1234);
    raw->run("UPDATE ads_top SET terms='not json'");
    EXPECT_ANY_THROW(store->adsTop("us", "6007", "2025-01-05"));
}
