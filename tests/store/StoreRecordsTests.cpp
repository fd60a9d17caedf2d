#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/LumoError.h"
#include "store/AdsPopularity.h"
#include "store/AdsTopTerm.h"
#include "store/KeywordCheck.h"
#include "store/KeywordStatus.h"
#include "store/PriceChange.h"
#include "store/RankBand.h"
#include "store/Release.h"
#include "store/TrackedApp.h"
#include "store/TrackedKeyword.h"

using namespace lumo;
using nlohmann::json;
using Kind = KeywordStatus::Movement::Kind;

namespace {

KeywordCheck checkWithRank(std::optional<int64_t> rank, int64_t popularity = 30) {
    return {"photo", "us", 0, rank, 10, popularity, 20, {}, std::nullopt};
}

KeywordStatus statusWith(std::optional<KeywordCheck> latest, std::optional<KeywordCheck> previous,
                         std::optional<AdsPopularity> apple = std::nullopt) {
    KeywordStatus status{TrackedKeyword{}, std::move(apple), {}};
    for (auto& check : {latest, previous})
        if (check) status.recent.push_back(*check);
    return status;
}

} // namespace

TEST(StoreRecords, MovementComparesTheLastTwoChecks) {
    struct Case {
        std::optional<KeywordCheck> latest, previous;
        KeywordStatus::Movement expected;
    } cases[] = {
        {std::nullopt, std::nullopt, KeywordStatus::Movement::of(Kind::unchecked)},
        {checkWithRank(5), std::nullopt, KeywordStatus::Movement::of(Kind::firstCheck)},
        {checkWithRank(std::nullopt), checkWithRank(std::nullopt), KeywordStatus::Movement::of(Kind::same)},
        {checkWithRank(30), checkWithRank(std::nullopt), KeywordStatus::Movement::of(Kind::entered)},
        {checkWithRank(std::nullopt), checkWithRank(30), KeywordStatus::Movement::of(Kind::dropped)},
        {checkWithRank(7), checkWithRank(7), KeywordStatus::Movement::of(Kind::same)},
        {checkWithRank(4), checkWithRank(5), KeywordStatus::Movement::moved(1)},
        {checkWithRank(5), checkWithRank(4), KeywordStatus::Movement::moved(-1)},
        {checkWithRank(9), checkWithRank(12), KeywordStatus::Movement::moved(3)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(statusWith(c.latest, c.previous).movement(), c.expected);
    EXPECT_NE(KeywordStatus::Movement::moved(1), KeywordStatus::Movement::moved(2));
}

TEST(StoreRecords, PopularityPrefersApplesFigure) {
    const AdsPopularity withFigure{"us", "photo", "2025-01-05", 71, 4, std::nullopt, std::nullopt};
    const AdsPopularity withoutFigure{"us",         "photo",      "2025-01-05", std::nullopt,
                                      std::nullopt, std::nullopt, std::nullopt};
    EXPECT_EQ(statusWith(checkWithRank(3, 30), std::nullopt, withFigure).popularity(), 71);
    EXPECT_TRUE(statusWith(checkWithRank(3, 30), std::nullopt, withFigure).hasApplePopularity());
    EXPECT_EQ(statusWith(checkWithRank(3, 30), std::nullopt, withoutFigure).popularity(), 30);
    EXPECT_FALSE(statusWith(checkWithRank(3, 30), std::nullopt, withoutFigure).hasApplePopularity());
    EXPECT_EQ(statusWith(std::nullopt, std::nullopt).popularity(), 0);
    EXPECT_FALSE(statusWith(std::nullopt, std::nullopt).hasApplePopularity());
}

TEST(StoreRecords, RankBands) {
    const std::pair<std::optional<int64_t>, RankBand> cases[] = {
        {std::nullopt, RankBand::none}, {-3, RankBand::top10}, {0, RankBand::top10},  {10, RankBand::top10},
        {11, RankBand::top50},          {37, RankBand::top50}, {50, RankBand::top50}, {51, RankBand::low}};
    for (const auto& [rank, band] : cases)
        EXPECT_EQ(rankBandOf(rank), band) << rank.value_or(-999);
    for (RankBand band : {RankBand::top10, RankBand::top50, RankBand::low, RankBand::none})
        EXPECT_EQ(rankBandNamed(rankBandName(band)), band);
    EXPECT_EQ(rankBandName(RankBand::top50), "top50");
    EXPECT_EQ(rankBandNamed("Top10"), std::nullopt);
}

TEST(StoreRecords, JSONFormsRoundTripAndLeaveAbsentFieldsOut) {
    const TrackedApp app{"a1",    "Notes",      "com.x.notes", std::nullopt, 123456789,
                         "de-DE", std::nullopt, {"us", "de"},  1'700'000'000};
    const json appJSON = app.toJSON();
    EXPECT_EQ(appJSON.at("addedAt"), "2023-11-14T22:13:20Z");
    EXPECT_FALSE(appJSON.contains("ascID"));
    EXPECT_FALSE(appJSON.contains("iconURL"));
    EXPECT_EQ(appJSON.at("countries"), json({"us", "de"}));
    EXPECT_EQ(TrackedApp::fromJSON(appJSON), app);

    const TrackedKeyword keyword{7,       "a1",         "de",    "Notizen", "notes",
                                 "notes", std::nullopt, "agent", false,     1'700'000'000};
    EXPECT_EQ(TrackedKeyword::fromJSON(keyword.toJSON()), keyword);
    EXPECT_FALSE(keyword.toJSON().contains("sounds"));

    const KeywordCheck check{
        "notes",
        "us",
        1'700'000'000,
        std::nullopt,
        240,
        55,
        61,
        {{1, "Notes Pro", 900, true, 4.5, "Maker"}, {2, "Other", 3, false, std::nullopt, std::nullopt}},
        std::map<std::string, int64_t>{{"99", 4}}};
    const json checkJSON = check.toJSON();
    EXPECT_FALSE(checkJSON.contains("rank"));
    EXPECT_FALSE(checkJSON.at("topApps").at(1).contains("rating"));
    EXPECT_EQ(checkJSON.at("rivalRanks"), json({{"99", 4}}));
    EXPECT_EQ(KeywordCheck::fromJSON(checkJSON), check);

    const Release release{3, "a1", "2.4.1", 1'700'000'000, "owner", std::nullopt};
    EXPECT_EQ(Release::fromJSON(release.toJSON()), release);
    const PriceChange change{"a1",  "p1",         std::nullopt, "Pro",        "DEU",
                             "EUR", std::nullopt, 4.99,         1'700'000'000};
    EXPECT_FALSE(change.toJSON().contains("before"));
    EXPECT_EQ(PriceChange::fromJSON(change.toJSON()), change);
    const AdsPopularity figure{"us", "photo editor", "2025-01-05", 40, std::nullopt, "Photo", 3};
    EXPECT_EQ(figure.toJSON(), json({{"country", "us"},
                                     {"term", "photo editor"},
                                     {"week", "2025-01-05"},
                                     {"popularity", 40},
                                     {"genre", "Photo"},
                                     {"genreRank", 3}}));
    EXPECT_EQ(AdsPopularity::fromJSON(figure.toJSON()), figure);
    const AdsTopTerm top{"vpn", 1, 88, std::nullopt, 2, false};
    EXPECT_EQ(
        top.toJSON(),
        json({{"term", "vpn"}, {"rank", 1}, {"popularity", 88}, {"previousRank", 2}, {"isNew", false}}));
    EXPECT_EQ(AdsTopTerm::fromJSON(top.toJSON()), top);
}

TEST(StoreRecords, DecodingRefusesMissingRequiredKeysAndWrongTypes) {
    json app = TrackedApp{"a1", "Notes", {}, {}, {}, "en-US", {}, {"us"}, 0}.toJSON();
    json withoutIcon = app;
    withoutIcon["iconURL"] = nullptr;
    EXPECT_EQ(TrackedApp::fromJSON(withoutIcon).iconURL, std::nullopt) << "null is an absent optional";
    json withoutCountries = app;
    withoutCountries.erase("countries");
    EXPECT_THROW(TrackedApp::fromJSON(withoutCountries), LumoError);
    json textStoreID = app;
    textStoreID["storeID"] = "123";
    EXPECT_THROW(TrackedApp::fromJSON(textStoreID), LumoError);
    json secondsDate = app;
    secondsDate["addedAt"] = 1700000000;
    EXPECT_THROW(TrackedApp::fromJSON(secondsDate), LumoError) << "dates are ISO-8601 texts";
    EXPECT_THROW(
        KeywordCheck::TopApp::fromJSON(json{{"id", 1}, {"name", "x"}, {"ratings", 1}, {"usesTerm", 1}}),
        LumoError);
    EXPECT_THROW(
        KeywordCheck::TopApp::fromJSON(json{{"id", 1.5}, {"name", "x"}, {"ratings", 1}, {"usesTerm", true}}),
        LumoError);
    EXPECT_THROW(AdsTopTerm::fromJSON(json{{"term", "vpn"}, {"rank", 1}, {"popularity", 88}}), LumoError);
}

// The fast reader of stored top apps must accept and give exactly what the document decoder does.
TEST(StoreRecords, StoredTopAppsReaderAgreesWithTheDocumentDecoder) {
    const std::string texts[] = {
        R"([])",
        R"( [ ] )",
        R"([{"id":1,"name":"A","ratings":2,"usesTerm":true}])",
        R"([{"usesTerm":false,"ratings":0,"name":"B","id":-5,"rating":4,"seller":"S"}])",
        R"([{"id":1,"name":"A","ratings":2,"usesTerm":true,"rating":null,"seller":null}])",
        R"([{"id":1,"name":"A\u00e9\ud83d\ude00\n\"\\\/","ratings":2,"usesTerm":true,"rating":4.25e0}])",
        R"([{"id":1,"name":"Café 日本","ratings":2,"usesTerm":true,"extra":{"deep":[1,[2,{"x":null}]]}}])",
        R"([{"id":1,"na\u006de":"x\"y\\z\u0041","ratings":2,"usesTerm":true,"se\\ller":"skipped"}])",
        R"([{"id":1,"name":"\"","ratings":2,"usesTerm":true,"seller":"\u00e9 then \ud834\udd1e end"}])",
        R"([{"id":1,"name":"A","ratings":2,"usesTerm":true,"id":"later wins"}])",
        R"([{"id":"first","name":"A","ratings":2,"usesTerm":true,"id":9}])",
        R"([{"id":5,"name":"A","ratings":2,"usesTerm":true,"id":1.5}])",
        R"([{"id":9223372036854775807,"name":"A","ratings":2,"usesTerm":true}])",
        R"([{"id":9223372036854775808,"name":"A","ratings":2,"usesTerm":true}])",
        R"([{"id":1.0,"name":"A","ratings":2,"usesTerm":true}])",
        R"([{"id":1e2,"name":"A","ratings":2,"usesTerm":true}])",
        R"([{"id":1,"name":"A","ratings":2,"usesTerm":true,"rating":"4.5"}])",
        R"([{"id":1,"name":"A","ratings":2,"usesTerm":true,"seller":5}])",
        R"([{"id":1,"name":"A","ratings":2}])",
        R"([{"id":1,"name":"A","ratings":2,"usesTerm":true},])",
        R"([{"id":1,"name":"A","ratings":2,"usesTerm":true}] x)",
        R"([{"id":01,"name":"A","ratings":2,"usesTerm":true}])",
        R"([{"id":-,"name":"A","ratings":2,"usesTerm":true}])",
        R"([{"id":1,"name":"A\x","ratings":2,"usesTerm":true}])",
        R"([{"id":1,"name":"\ud83d","ratings":2,"usesTerm":true}])",
        R"([{"id":1,"name":"\ude00","ratings":2,"usesTerm":true}])",
        "[{\"id\":1,\"name\":\"tab\there\",\"ratings\":2,\"usesTerm\":true}]",
        "[{\"id\":1,\"name\":\"a longer name, past one block\ttab\",\"ratings\":2,\"usesTerm\":true}]",
        "[{\"id\":1,\"name\":\"a longer name, past one block \xC3\x28\",\"ratings\":2,\"usesTerm\":true}]",
        R"([{"id":1,"name":"Photo Editor - Pic Collage Maker é \"Pro\" \\ and \u00e9 at the end","ratings":2,"usesTerm":true}])",
        R"([{"id":1,"name":"0123456789abcdef\"","ratings":2,"usesTerm":true,"seller":"exactly sixteen!"}])",
        "[{\"id\":1,\"name\":\"0123456789abcd\x7f\xC3\xA9 straddles a block\",\"ratings\":2,\"usesTerm\":true}]",
        "[{\"id\":1,\"name\":\"0123456789abcdef\x01 control at sixteen\",\"ratings\":2,\"usesTerm\":true}]",
        "[{\"id\":1,\"name\":\"bad \xC3\x28\",\"ratings\":2,\"usesTerm\":true}]",
        "[{\"id\":1,\"name\":\"overlong \xC0\xAF\",\"ratings\":2,\"usesTerm\":true}]",
        "[{\"id\":1,\"name\":\"surrogate \xED\xA0\x80\",\"ratings\":2,\"usesTerm\":true}]",
        R"([{"id":1,"name":"A","ratings":2,"usesTerm":tru}])",
        R"({"id":1})",
        R"([1])",
        R"()",
        R"([{"id":1,"name":"A","ratings":2,"usesTerm":true,"rating":1e400}])",
    };
    for (const auto& text : texts) {
        std::optional<std::vector<KeywordCheck::TopApp>> expected;
        try {
            const json list = json::parse(text);
            if (list.is_array()) {
                expected.emplace();
                for (const auto& item : list)
                    expected->push_back(KeywordCheck::TopApp::fromJSON(item));
            }
        } catch (const std::exception&) {
            expected.reset();
        }
        EXPECT_EQ(KeywordCheck::TopApp::listFromText(text), expected) << text;
    }
}

TEST(StoreRecords, LiveDescriptionMarksEstimatedDates) {
    const double march5 = 1'741'176'000; // 2025-03-05 12:00 UTC
    EXPECT_EQ((Release{1, "a", "2.0", march5, "owner", std::nullopt}.liveDescription()), "Mar 5");
    EXPECT_EQ((Release{1, "a", "2.0", march5, "store", std::nullopt}.liveDescription()), "Mar 5");
    EXPECT_EQ((Release{1, "a", "2.0", march5, "sales", std::nullopt}.liveDescription()),
              "about Mar 5, from sales reports");
    EXPECT_EQ((Release{1, "a", "2.0", march5, "asc", std::nullopt}.liveDescription()),
              "about Mar 5, seen in App Store Connect");
}
