#include "ads/AppleAdsFixture.h"
#include "base/NumberText.h"

namespace lumo::testing {
namespace {

using nlohmann::json;

json ranked(std::int64_t first, std::size_t count, const std::string& prefix = "term ") {
    json rows = json::array();
    for (std::size_t i = 0; i < count; ++i) {
        const std::int64_t rank = first + std::int64_t(i);
        rows.push_back({{"searchTerm", prefix + NumberText::integer(rank)},
                        {"rankInGenre", rank},
                        {"searchPopularity1to100", 100 - rank % 100}});
    }
    return rows;
}

class AppleAdsTopSearchesTests : public AppleAdsFixture {
protected:
    std::vector<AdsTopTerm> topSearches() {
        return ads->topSearches("de", "GAMES", "2024-06-02", "2024-06-08");
    }
};

TEST_F(AppleAdsTopSearchesTests, AsksForTheGenreOfOneCountry) {
    apple.addPopularityRow({{"countryOrRegion", "DE"},
                            {"genre", "GAMES"},
                            {"searchTerm", "schach"},
                            {"rankInGenre", 2},
                            {"searchPopularity1to100", 70},
                            {"searchPopularity1to5", 4}});
    apple.addPopularityRow({{"countryOrRegion", "DE"},
                            {"genre", "GAMES"},
                            {"searchTerm", "puzzle"},
                            {"rankInGenre", 1},
                            {"searchPopularity1to100", 80}});
    apple.addPopularityRow({{"countryOrRegion", "DE"},
                            {"genre", "FINANCE"},
                            {"searchTerm", "bank"},
                            {"rankInGenre", 1},
                            {"searchPopularity1to100", 90}});
    const auto terms = topSearches();
    ASSERT_EQ(terms.size(), 2u);
    EXPECT_EQ(terms[0].term, "puzzle");
    EXPECT_EQ(terms[1].term, "schach");
    EXPECT_EQ(terms[1].tier, 4);
    EXPECT_EQ(apple.bodies(FakeAppleAds::popularityPath).front(),
              (json{
                  {"filters",
                   {{{"field", "countryOrRegion"}, {"operator", "IN"}, {"value", {"DE"}}},
                    {{"field", "genre"}, {"operator", "IN"}, {"value", {"GAMES"}}}}},
                  {"fields", {"searchPopularity1to100", "searchPopularity1to5", "rankInGenre"}},
                  {"timeRange",
                   {{"start", "2024-06-02"}, {"end", "2024-06-08"}, {"granularity", "WEEKLY_SUN_SAT"}}},
                  {"pagination", {{"offset", 0}, {"pageSize", 1000}}},
              }));
}

TEST_F(AppleAdsTopSearchesTests, PagesOfAThousandRowsAreFollowedAndJoinedByRank) {
    // The second page holds better ranks than the end of the first; terms are not merged across pages.
    json second = ranked(1001, 5);
    second.push_back({{"searchTerm", "TERM 7"}, {"rankInGenre", 999}, {"searchPopularity1to100", 1}});
    apple.queue(FakeAppleAds::popularityPath,
                {FakeAppleAds::rows(ranked(1, 1000)), FakeAppleAds::rows(second)});
    const auto terms = topSearches();
    ASSERT_EQ(terms.size(), 1006u);
    EXPECT_EQ(terms[998].rank, 999);
    EXPECT_EQ(terms[998].term, "term 999");
    EXPECT_EQ(terms[999].term, "TERM 7"); // equal ranks keep their order
    EXPECT_EQ(terms.back().rank, 1005);

    const auto bodies = apple.bodies(FakeAppleAds::popularityPath);
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[1]["pagination"]["offset"], 1000);
}

TEST_F(AppleAdsTopSearchesTests, APageShortOfAThousandOrRepeatedEndsThePaging) {
    apple.queue(FakeAppleAds::popularityPath, {FakeAppleAds::rows(ranked(1, 999))});
    EXPECT_EQ(topSearches().size(), 999u);
    EXPECT_EQ(apple.requests(FakeAppleAds::popularityPath).size(), 1u);

    apple.queue(FakeAppleAds::popularityPath,
                std::vector<FakeResponse>(2, FakeAppleAds::rows(ranked(1, 1000))));
    EXPECT_EQ(topSearches().size(), 1000u); // the repeated page adds no second copy of its terms
    EXPECT_EQ(apple.requests(FakeAppleAds::popularityPath).size(), 3u);

    apple.queue(FakeAppleAds::popularityPath, {FakeResponse::json({{"result", {{"rows", "none"}}}})});
    EXPECT_TRUE(topSearches().empty());
}

} // namespace
} // namespace lumo::testing
