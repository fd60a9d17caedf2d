#include "ads/AppleAdsFixture.h"

namespace lumo::testing {
namespace {

using nlohmann::json;

class AppleAdsSuggestionsTests : public AppleAdsFixture {
protected:
    void SetUp() override {
        apple.setSuggestions({{{"text", "chess clock"}, {"popularity", 20}},
                              {{"text", "chess"}, {"popularity", 80}},
                              {{"text", "chess board"}},
                              {{"text", "chess online"}, {"popularity", 45}}});
    }

    std::vector<json> bodies() const { return apple.bodies(FakeAppleAds::suggestionsPath); }
};

TEST_F(AppleAdsSuggestionsTests, AsksForTheAppWithTheGivenCountriesAndTerms) {
    const auto suggestions = ads->suggestions(123456789, {"us", "de", "us"}, {"Chess", "go"}, 12);
    ASSERT_EQ(suggestions.size(), 4u);
    EXPECT_EQ(suggestions.front(), (AdsSuggestion{"chess", 80}));
    EXPECT_EQ(suggestions.back(), (AdsSuggestion{"chess board", 0}));
    EXPECT_EQ(bodies().front(),
              (json{{"filters",
                     {{{"field", "promotedObjectId"}, {"operator", "EQUALS"}, {"value", {"123456789"}}},
                      {{"field", "promotedObjectType"}, {"operator", "EQUALS"}, {"value", {"APPSTORE_APP"}}},
                      {{"field", "countriesOrRegions"}, {"operator", "IN"}, {"value", {"US", "DE", "US"}}},
                      {{"field", "terms"}, {"operator", "IN"}, {"value", {"Chess", "go"}}}}},
                    {"pagination", {{"offset", 0}, {"pageSize", 12}}}}));

    ads->suggestions(1, {}, {}, 12);
    EXPECT_EQ(bodies().back()["filters"].size(), 2u); // no country and no term filter
}

TEST_F(AppleAdsSuggestionsTests, ThePageSizeStaysWithinOneAndTwoHundred) {
    const struct {
        std::int64_t limit;
        int pageSize;
        std::size_t ideas;
    } cases[] = {{0, 1, 0}, {1, 1, 1}, {-3, 1, 0}, {3, 3, 3}, {500, 200, 4}};
    for (const auto& c : cases) {
        const auto groups = ads->ideas(1, {"us"}, {}, c.limit, false);
        ASSERT_EQ(groups.size(), 1u);
        EXPECT_EQ(groups[0].ideas.size(), c.ideas) << c.limit;
        EXPECT_EQ(bodies().back()["pagination"]["pageSize"], c.pageSize) << c.limit;
    }
}

TEST_F(AppleAdsSuggestionsTests, IdeasMakeOneGroupPerDistinctSeed) {
    const auto groups = ads->ideas(1, {"us"}, {"Chess Games", " chess  games", "go"}, 2, false);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].seed, "Chess Games");
    EXPECT_EQ(groups[0].ideas, (std::vector<AdsSuggestion>{{"chess", 80}, {"chess online", 45}}));
    EXPECT_EQ(groups[1].id(), "go");
    ASSERT_EQ(bodies().size(), 2u);
    EXPECT_EQ(bodies()[0]["filters"][3]["value"], (json{"Chess Games"}));

    const auto withApp = ads->ideas(1, {"us"}, {"go", "GO"}, 2, true);
    ASSERT_EQ(withApp.size(), 2u);
    EXPECT_EQ(withApp[0].seed, std::nullopt);
    EXPECT_EQ(withApp[0].id(), "");
    EXPECT_EQ(withApp[1].seed, "go");
    ASSERT_EQ(bodies().size(), 4u);
    EXPECT_EQ(bodies()[2]["filters"].size(), 3u); // the app-wide request names no term
}

TEST_F(AppleAdsSuggestionsTests, AFailedGroupFailsTheIdeas) {
    apple.queue(FakeAppleAds::suggestionsPath, {FakeResponse::json({{"result", json::array()}}),
                                                 FakeResponse::json({{"error", {{"message", "Unknown app"}}}}, 400)});
    EXPECT_EQ(errorOf([&] { ads->ideas(1, {}, {"a", "b"}, 5, false); }).description(),
              "Apple returned 400. Apple Ads: Unknown app");
    apple.queue(FakeAppleAds::suggestionsPath, {FakeResponse::json({{"result", {{"text", "not a list"}}}})});
    EXPECT_TRUE(ads->suggestions(1, {}, {}, 5).empty());
}

} // namespace
} // namespace lumo::testing
