#include "ads/AppleAdsFixture.h"

#include "base/NumberText.h"

namespace lumo::testing {
namespace {

using nlohmann::json;

json row(const std::string& country, const std::string& term, std::optional<int> popularity) {
    json row = {{"countryOrRegion", country}, {"searchTerm", term}, {"genre", "GAMES"}};
    if (popularity) row["searchPopularity1to100"] = *popularity;
    return row;
}

// `count` rows of distinct terms, none of them asked for.
json filler(std::size_t count, const std::string& prefix) {
    json rows = json::array();
    for (std::size_t i = 0; i < count; ++i) rows.push_back(row("US", prefix + NumberText::integer(std::int64_t(i)), 10));
    return rows;
}

class AppleAdsPopularityTests : public AppleAdsFixture {
protected:
    std::vector<AdsPopularity> popularity(const std::vector<std::string>& terms,
                                          const std::vector<std::string>& countries = {"us"}) {
        return ads->popularity(terms, countries, "2024-06-02", "2024-06-08");
    }
};

TEST_F(AppleAdsPopularityTests, NothingToAskSendsNothing) {
    EXPECT_TRUE(popularity({}).empty());
    EXPECT_TRUE(popularity({"  ", "\n"}).empty());
    EXPECT_TRUE(popularity({"chess"}, {}).empty());
    EXPECT_TRUE(apple.requests(FakeAppleAds::tokenPath).empty());
    EXPECT_TRUE(apple.requests(FakeAppleAds::popularityPath).empty());
}

TEST_F(AppleAdsPopularityTests, AsksOnceForFoldedTermsAndAnswersEveryTerm) {
    apple.addPopularityRow({{"countryOrRegion", "US"},
                            {"searchTerm", "Photo Editor"},
                            {"searchPopularity1to100", 61},
                            {"searchPopularity1to5", 4},
                            {"genre", "PHOTO_VIDEO"},
                            {"rankInGenre", 12}});
    const auto records = popularity({"  Photo  Editor ", "photo editor", "ＰＨＯＴＯ editor", "unheard of"}, {"us", "US"});
    const std::vector<AdsPopularity> expected = {
        {"us", "photo editor", "2024-06-02", 61, 4, "PHOTO_VIDEO", 12},
        {"us", "unheard of", "2024-06-02", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    EXPECT_EQ(records, expected);
    const auto bodies = apple.bodies(FakeAppleAds::popularityPath);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0], (json{
                             {"filters",
                              {{{"field", "countryOrRegion"}, {"operator", "IN"}, {"value", {"US"}}},
                               {{"field", "searchTerm"}, {"operator", "IN"}, {"value", {"photo editor", "unheard of"}}}}},
                             {"fields", {"searchPopularity1to100", "searchPopularity1to5", "rankInGenre"}},
                             {"timeRange", {{"start", "2024-06-02"}, {"end", "2024-06-08"}, {"granularity", "WEEKLY_SUN_SAT"}}},
                             {"pagination", {{"offset", 0}, {"pageSize", 5000}}},
                         }));
}

TEST_F(AppleAdsPopularityTests, AsksInBatchesOfAHundredTermsAndGroupsByCountry) {
    std::vector<std::string> terms;
    for (int i = 249; i >= 0; --i) terms.push_back("term " + NumberText::integer(1000 + i));
    apple.addPopularityRow(row("DE", "term 1100", 30));
    apple.addPopularityRow(row("US", "term 1249", 70));

    const auto records = popularity(terms, {"us", "de"});
    ASSERT_EQ(records.size(), 500u);
    EXPECT_EQ(records[0].country, "de");
    EXPECT_EQ(records[0].term, "term 1000");
    EXPECT_EQ(records[100].popularity, 30);
    EXPECT_EQ(records[249].term, "term 1249");
    EXPECT_EQ(records[250].country, "us");
    EXPECT_EQ(records[250].term, "term 1000");
    EXPECT_EQ(records[499].popularity, 70);

    const auto bodies = apple.bodies(FakeAppleAds::popularityPath);
    ASSERT_EQ(bodies.size(), 3u);
    const std::size_t sizes[] = {100, 100, 50};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(bodies[i]["filters"][0]["value"], (json{"DE", "US"}));
        EXPECT_EQ(bodies[i]["filters"][1]["value"].size(), sizes[i]);
    }
    EXPECT_EQ(bodies[1]["filters"][1]["value"][0], "term 1100");
    EXPECT_EQ(apple.issuedTokens().size(), 1u);
}

TEST_F(AppleAdsPopularityTests, TheHighestFigureWinsAcrossPages) {
    json first = filler(4998, "other ");
    first.push_back(row("US", "chess", 40));
    first.push_back(row("US", "Chess", 35));
    apple.queue(FakeAppleAds::popularityPath, {FakeAppleAds::rows(first), FakeAppleAds::rows(json::array({row("US", "chess", 55)}))});
    EXPECT_EQ(popularity({"chess"}).front().popularity, 55);
}

TEST_F(AppleAdsPopularityTests, AFullPageOfFiveThousandRowsAsksForTheNext) {
    apple.queue(FakeAppleAds::popularityPath,
                {FakeAppleAds::rows(filler(5000, "a ")), FakeAppleAds::rows(json::array({row("US", "chess", 20)})),
                 FakeAppleAds::rows(filler(4999, "b "))});
    EXPECT_EQ(popularity({"chess"}).front().popularity, 20);
    EXPECT_EQ(popularity({"go"}).front().popularity, std::nullopt);
    const auto bodies = apple.bodies(FakeAppleAds::popularityPath);
    ASSERT_EQ(bodies.size(), 3u);
    EXPECT_EQ(bodies[0]["pagination"]["offset"], 0);
    EXPECT_EQ(bodies[1]["pagination"]["offset"], 5000);
    EXPECT_EQ(bodies[2]["pagination"]["offset"], 0);
}

TEST_F(AppleAdsPopularityTests, ARepeatedFullPageEndsThePaging) {
    json page = filler(4999, "x ");
    page.push_back(row("US", "chess", 20));
    apple.queue(FakeAppleAds::popularityPath, std::vector<FakeResponse>(5, FakeAppleAds::rows(page)));
    EXPECT_EQ(popularity({"chess"}).front().popularity, 20);
    EXPECT_EQ(apple.requests(FakeAppleAds::popularityPath).size(), 2u);
}

TEST_F(AppleAdsPopularityTests, AFailingPageFailsTheWholeCall) {
    apple.queue(FakeAppleAds::popularityPath,
                {FakeAppleAds::rows(filler(5000, "a ")), FakeResponse::json(json::array({1, 2}))});
    EXPECT_EQ(errorOf([&] { popularity({"chess"}); }).description(), "Unexpected data: Apple Ads returned no JSON object");
    apple.queue(FakeAppleAds::popularityPath, {FakeResponse::json({{"result", nullptr}})});
    EXPECT_EQ(popularity({"chess"}).front().popularity, std::nullopt);
}

} // namespace
} // namespace lumo::testing
