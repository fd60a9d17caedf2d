#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ads/AppleAdsParse.h"
#include "base/LumoError.h"

namespace lumo {
namespace {

using nlohmann::json;

std::string rows(const json& rows) {
    return json{{"result", {{"rows", rows}}}}.dump();
}

TEST(AppleAdsParseTests, ErrorTextReadsAppleAndOAuthForms) {
    const struct {
        const char* body;
        std::optional<std::string> text;
    } cases[] = {
        {R"({"error":{"message":"Quota exceeded","code":"Q"}})", "Quota exceeded"},
        {R"({"error":{"code":"INVALID_INPUT"}})", "INVALID_INPUT"},
        {R"({"error":{"message":5}})", std::nullopt},
        {R"({"error":"invalid_client","error_description":"unknown client"})", "invalid_client: unknown client"},
        {R"({"error":"invalid_client"})", "invalid_client"},
        {R"({"message":"no error member"})", std::nullopt},
        {R"([{"error":"x"}])", std::nullopt},
        {"<html>Bad gateway</html>", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(AppleAdsParse::errorText(c.body), c.text) << c.body;
}

TEST(AppleAdsParseTests, AccountsTakeIdsFromNumbersOrDigitsAndSkipTheRest) {
    const json acls = {
        {{"adAccount", {{"id", 123}}}},
        {{"adAccount", {{"id", "456"}, {"name", "Shop"}}}, {"roles", {"Admin", "Read Only"}}},
        {{"adAccount", {{"id", "45x"}}}},
        {{"adAccount", {{"id", 4.5}}}},
        {{"adAccount", {{"name", "no id"}}}},
        {{"adAccount", {{"id", -7}, {"roles", {"Admin"}}}}},
        {{"adAccount", {{"id", 8}}}, {"roles", {"Admin", 3}}},
        {{"adAccount", {{"id", 123}}}},
        {{"adAccount", "not an object"}},
    };
    const auto accounts = AppleAdsParse::accounts(json{{"result", {{"acls", acls}}}}.dump());
    const std::vector<AdAccount> expected = {
        {123, "Ad account 123", {}},
        {456, "Shop", {"Admin", "Read Only"}},
        {-7, "Ad account -7", {}}, // roles inside "adAccount" are not the key's roles
        {8, "Ad account 8", {}},
        {123, "Ad account 123", {}}, // entries are neither merged nor sorted
    };
    EXPECT_EQ(accounts, expected);
}

TEST(AppleAdsParseTests, AccountsOfAnUnexpectedShapeAreNoneButANonObjectFails) {
    for (const char* body : {R"({})", R"({"result":[]})", R"({"result":{"acls":{}}})",
                             R"({"result":{"acls":[{"adAccount":{"id":1}}, 5]}})"})
        EXPECT_TRUE(AppleAdsParse::accounts(body).empty()) << body;
    try {
        AppleAdsParse::accounts("[]");
        FAIL() << "A list is no answer.";
    } catch (const LumoError& error) {
        EXPECT_EQ(error.description(), "Unexpected data: Apple Ads returned no JSON object");
    }
    EXPECT_THROW(AppleAdsParse::accounts("not json"), json::parse_error);
}

TEST(AppleAdsParseTests, PopularityKeepsTheHighestFigureOfEachCountryAndTerm) {
    const json page = {
        {{"countryOrRegion", "US"}, {"searchTerm", "Photo  Editor"}, {"searchPopularity1to100", 40}},
        {{"countryOrRegion", "us"}, {"searchTerm", "photo editor"}, {"searchPopularity1to100", 55},
         {"searchPopularity1to5", 3}, {"genre", "PHOTO_VIDEO"}, {"rankInGenre", 9}},
        {{"countryOrRegion", "US"}, {"searchTerm", "photo editor"}, {"searchPopularity1to100", 50}},
        {{"countryOrRegion", "DE"}, {"searchTerm", "fotos"}, {"searchPopularity1to100", 40}, {"genre", "first"}},
        {{"countryOrRegion", "DE"}, {"searchTerm", "FOTOS"}, {"searchPopularity1to100", 40}, {"genre", "second"}},
        {{"countryOrRegion", "DE"}, {"searchTerm", "fotos"}, {"genre", "no figure"}},
        {{"countryOrRegion", "DE"}, {"searchTerm", "kamera"}, {"genre", "first without"}},
        {{"countryOrRegion", "DE"}, {"searchTerm", "kamera"}, {"genre", "second without"},
         {"searchPopularity1to100", "70"}},
        {{"countryOrRegion", "FR"}},
        {{"searchTerm", "no country"}},
        {{"countryOrRegion", 5}, {"searchTerm", "numeric country"}},
    };
    const std::vector<AdsPopularity> expected = {
        {"de", "fotos", "2024-06-02", 40, std::nullopt, "first", std::nullopt},
        // Without figures the later record takes the place of the earlier; "70" as text is no figure.
        {"de", "kamera", "2024-06-02", std::nullopt, std::nullopt, "second without", std::nullopt},
        {"us", "photo editor", "2024-06-02", 55, 3, "PHOTO_VIDEO", 9},
    };
    EXPECT_EQ(AppleAdsParse::popularity(rows(page), "2024-06-02"), expected);
}

TEST(AppleAdsParseTests, PopularityWithoutRowsIsEmpty) {
    for (const char* body : {R"({})", R"({"result":null})", R"({"result":{"rows":{}}})", R"({"result":{"rows":[1]}})"})
        EXPECT_TRUE(AppleAdsParse::popularity(body, "2024-06-02").empty()) << body;
    EXPECT_THROW(AppleAdsParse::popularity("[]", "2024-06-02"), LumoError);
}

TEST(AppleAdsParseTests, TopTermsAreRankedAndKeepTheBestOfEachTermKey) {
    const json page = {
        {{"searchTerm", "Chess"}, {"rankInGenre", 4}, {"searchPopularity1to100", 60}},
        {{"searchTerm", "puzzle"}, {"rankInGenre", 2}, {"searchPopularity1to100", 70}, {"searchPopularity1to5", 4}},
        {{"searchTerm", "chess"}, {"rankInGenre", 3}, {"searchPopularity1to100", 61}},
        {{"searchTerm", "no popularity"}, {"rankInGenre", 1}},
        {{"searchTerm", "sudoku"}, {"rankInGenre", 2}, {"searchPopularity1to100", 69}},
        {{"rankInGenre", 5}, {"searchPopularity1to100", 1}},
    };
    const auto terms = AppleAdsParse::topTerms(rows(page));
    ASSERT_EQ(terms.size(), 3u);
    EXPECT_EQ(terms[0].term, "puzzle");
    EXPECT_EQ(terms[0].tier, 4);
    EXPECT_EQ(terms[1].term, "sudoku"); // equal ranks keep Apple's order
    EXPECT_EQ(terms[1].tier, std::nullopt);
    EXPECT_EQ(terms[2].term, "chess");
    EXPECT_EQ(terms[2].rank, 3);
    EXPECT_FALSE(terms[2].isNew);
    EXPECT_EQ(terms[2].previousRank, std::nullopt);
}

TEST(AppleAdsParseTests, SuggestionsSortByPopularityWithMissingFiguresAsZero) {
    const json answer = {{"result",
                          {{{"text", "chess clock"}, {"popularity", 20}},
                           {{"text", "no figure"}},
                           {{"text", "chess"}, {"popularity", 80}},
                           {{"popularity", 99}},
                           {{"text", "chess board"}, {"popularity", 20}},
                           {{"text", "odd figure"}, {"popularity", "50"}}}}};
    const std::vector<AdsSuggestion> expected = {
        {"chess", 80}, {"chess clock", 20}, {"chess board", 20}, {"no figure", 0}, {"odd figure", 0}};
    EXPECT_EQ(AppleAdsParse::suggestions(answer.dump()), expected);
    EXPECT_TRUE(AppleAdsParse::suggestions(R"({"result":{"text":"x"}})").empty());
    try {
        AppleAdsParse::suggestions(R"([{"text":"x"}])");
        FAIL() << "A list is no answer.";
    } catch (const LumoError& error) {
        EXPECT_EQ(error.message(), "Apple Ads returned no JSON object");
    }
}

} // namespace
} // namespace lumo
