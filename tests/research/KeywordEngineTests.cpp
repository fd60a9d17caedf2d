#include "base/LumoError.h"
#include "fakes/FakeAppStore.h"
#include "fakes/ManualClock.h"
#include "research/KeywordEngine.h"
#include "store/RankBand.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using lumo::KeywordCheck;
using lumo::KeywordEngine;
using lumo::LumoError;
using lumo::PublicStore;
using lumo::SearchDevice;
using lumo::StoreApp;
using lumo::testing::FakeAppStore;
using lumo::testing::FakeResponse;
using lumo::testing::ManualClock;
using lumo::testing::RecordedRequest;
using lumo::testing::RecordingSleeper;

namespace {

class KeywordEngineTest : public ::testing::Test {
protected:
    // The search, lookup and hints requests in the order they arrived, as "path-kind term-or-ids".
    std::vector<std::string> requestLog() const {
        std::vector<std::string> log;
        for (const RecordedRequest& request : appStore.requests()) {
            if (request.path == FakeAppStore::searchPath)
                log.push_back("search " + request.queryValue("term").value_or(""));
            else if (request.path == FakeAppStore::hintsPath)
                log.push_back("hints " + request.queryValue("term").value_or(""));
            else
                log.push_back("lookup " + request.queryValue("id").value_or(""));
        }
        return log;
    }

    std::vector<int64_t> resultIDs(int64_t count) {
        std::vector<int64_t> ids;
        for (int64_t i = 1; i <= count; ++i)
            ids.push_back(100 + i);
        return ids;
    }

    FakeAppStore appStore;
    ManualClock clock;
    RecordingSleeper sleeper{&clock};
    std::shared_ptr<PublicStore> store = std::make_shared<PublicStore>(
        appStore.client(), appStore.hosts(), PublicStore::Pacing{40, 18, &clock, &sleeper});
    KeywordEngine engine{store, clock};
};

} // namespace

TEST_F(KeywordEngineTest, ACheckRanksTheAppAndDescribesTheTopTen) {
    std::vector<int64_t> ids = resultIDs(60);
    ids[36] = 7;  // the app at the 37th place
    ids[50] = 7;  // and again further down
    ids[2] = 900; // a rival in third place
    appStore.setSearch("photo", ids);
    for (int64_t i = 0; i < 10; ++i)
        if (i != 4) appStore.addApp(FakeAppStore::app(ids[i], i % 2 ? "Photo Lab" : "Snap", 1000, "Seller"));
    appStore.setHints("photo", {"photos", "photo", "photo editor"});
    appStore.setHints("pho", {"phone", "photo editor"});
    appStore.setHints("ph", {});

    const KeywordCheck check = engine.check("photo", "US", 7, {900, 5, 7}, SearchDevice::iphone);

    EXPECT_EQ(check.term, "photo");
    EXPECT_EQ(check.country, "US");
    EXPECT_EQ(check.rank, 37);
    EXPECT_EQ(lumo::rankBandOf(check.rank), lumo::RankBand::top50);
    EXPECT_EQ(check.resultCount, 60);
    EXPECT_EQ(check.rivalRanks, (std::map<std::string, int64_t>{{"900", 3}, {"7", 37}}));
    ASSERT_EQ(check.topApps.size(), 9u) << "a top id the lookup did not return is left out";
    EXPECT_EQ(check.topApps[0].id, ids[0]);
    EXPECT_EQ(check.topApps[4].id, ids[5]);
    EXPECT_FALSE(check.topApps[0].usesTerm);
    EXPECT_TRUE(check.topApps[1].usesTerm);
    EXPECT_EQ(check.topApps[1].seller, "Seller");
    // Nine apps of 1,000 ratings, five naming the term, 60 results.
    EXPECT_EQ(check.difficulty, 51);
    // Exact at position 1 for the whole term; "pho" brings it up only inside "photo editor".
    EXPECT_EQ(check.popularity, std::max<int64_t>(10, KeywordEngine::popularityScore(1, 3) - 8));
    EXPECT_EQ(check.popularity, 71);

    std::string topIDs;
    for (int i = 0; i < 10; ++i)
        topIDs += (i ? "," : "") + std::to_string(ids[i]);
    EXPECT_EQ(requestLog(), (std::vector<std::string>{"search photo", "lookup " + topIDs, "hints photo",
                                                      "hints pho", "hints ph"}));
}

TEST_F(KeywordEngineTest, CheckedAtIsTakenAfterTheRequestsAndSearchAndHintsSharePacing) {
    appStore.setSearch("chess", {1});
    appStore.setHints("chess", {"chess"});
    const double start = clock.now();
    const KeywordCheck check = engine.check("chess", "us", std::nullopt, {}, SearchDevice::iphone);
    // Hints for "chess", "che" and "ches", each one search slot after the one before.
    const auto hintsAsked = appStore.requests(FakeAppStore::hintsPath).size();
    EXPECT_EQ(sleeper.waits(), std::vector<double>(hintsAsked, 1.5)) << "the lookup has a limiter of its own";
    EXPECT_DOUBLE_EQ(check.checkedAt, start + 1.5 * double(hintsAsked));
    EXPECT_FALSE(check.rank);
    EXPECT_FALSE(check.rivalRanks);
    EXPECT_FALSE(check.toJSON().contains("rivalRanks"));
}

TEST_F(KeywordEngineTest, NoResultsNeedNoLookupButStillAskTheHints) {
    const KeywordCheck check = engine.check("zzqx", "us", 7, {5}, SearchDevice::ipad);
    EXPECT_FALSE(check.rank);
    EXPECT_EQ(check.resultCount, 0);
    EXPECT_TRUE(check.topApps.empty());
    EXPECT_EQ(check.difficulty, 0);
    EXPECT_EQ(check.popularity, 5);
    EXPECT_EQ(check.rivalRanks, (std::map<std::string, int64_t>{})) << "rivals given: present, even if empty";
    EXPECT_EQ(requestLog(), (std::vector<std::string>{"search zzqx", "hints zzqx"}));
    EXPECT_EQ(appStore.requests()[0].header("X-Apple-Store-Front"), "143441,27");
}

TEST_F(KeywordEngineTest, AFailedRequestFailsTheCheckAndStopsTheRest) {
    appStore.setSearch("chess", {1, 2});
    appStore.setHints("chess", {"chess"});

    appStore.server().on("GET", FakeAppStore::lookupPath, FakeResponse{503, {}, ""});
    EXPECT_THROW(engine.check("chess", "us", 1, {}, SearchDevice::iphone), LumoError);
    EXPECT_EQ(requestLog(), (std::vector<std::string>{"search chess", "lookup 1,2"}))
        << "no hints after a failed lookup";

    appStore.server().on("GET", FakeAppStore::lookupPath,
                         FakeResponse::json({{"results", nlohmann::json::array()}}));
    int hintsServed = 0;
    appStore.server().on("GET", FakeAppStore::hintsPath, [&](const RecordedRequest&) {
        return ++hintsServed == 1 ? FakeResponse{200, {}, FakeAppStore::hintsAnswer({"chess"})}
                                  : FakeResponse{500, {}, ""};
    });
    try {
        engine.check("chess", "us", 1, {}, SearchDevice::iphone);
        ADD_FAILURE() << "a failed hints step must fail the check";
    } catch (const LumoError& error) {
        EXPECT_EQ(error, LumoError::http(500, "Suggestions failed for \"che\"."));
    }

    const auto before = appStore.requests().size();
    EXPECT_THROW(engine.check("chess", "zz", 1, {}, SearchDevice::iphone), LumoError);
    EXPECT_EQ(appStore.requests().size(), before);
}

TEST_F(KeywordEngineTest, HintPopularityFindsTheShortestPrefixThatBringsTheTermUp) {
    const struct {
        std::string term;
        std::map<std::string, std::vector<std::string>> hints;
        int64_t popularity;
        std::vector<std::string> asked;
    } cases[] = {
        {"", {}, 0, {}},
        {"zzqx", {{"zzqx", {"zzqxy"}}}, 5, {"zzqx"}},
        {"a", {{"a", {"a", "amazon"}}}, 100, {"a"}},
        // Exact at position 0 from the third character on: typed length 3.
        {"photo",
         {{"photo", {"photo"}}, {"pho", {"photo", "phone"}}, {"ph", {"phone"}}},
         82,
         {"photo", "pho", "ph"}},
        // Only inside longer hints: the score less 8.
        {"photo",
         {{"photo", {"photo editor"}}, {"pho", {"photos", "photo editor"}}, {"ph", {}}},
         71,
         {"photo", "pho", "ph"}},
        // Found from the first character on.
        {"maps",
         {{"maps", {"maps"}}, {"ma", {"mail", "maps"}}, {"m", {"mail", "music", "maps"}}},
         94,
         {"maps", "ma", "m"}},
        // Ideographs count 2.5 each: two typed are 5, one is 2.5.
        {"写真", {{"写真", {"写真"}}, {"写", {"写生"}}}, 64, {"写真", "写"}},
        {"写真", {{"写真", {"写真"}}, {"写", {"写真"}}}, 87, {"写真", "写"}},
        {"Café", {{"Café", {"cafe"}}, {"Ca", {}}, {"Caf", {}}}, 73, {"Café", "Ca", "Caf"}},
    };
    for (const auto& test : cases) {
        FakeAppStore fake;
        for (const auto& [prefix, hints] : test.hints)
            fake.setHints(prefix, hints);
        auto store = std::make_shared<PublicStore>(fake.client(), fake.hosts(),
                                                   PublicStore::Pacing{40, 18, &clock, &sleeper});
        EXPECT_EQ(KeywordEngine(store, clock).hintPopularity(test.term, "us"), test.popularity) << test.term;
        std::vector<std::string> asked;
        for (const auto& request : fake.requests())
            asked.push_back(request.queryValue("term").value_or(""));
        EXPECT_EQ(asked, test.asked) << test.term;
    }
}

TEST(KeywordEngineMatchHint, ExactAnywhereBeatsAPrefixAndOnlySeparatorsEndAPrefix) {
    using Match = std::optional<KeywordEngine::HintMatch>;
    const struct {
        std::string term;
        std::vector<std::string> hints;
        Match match;
    } cases[] = {
        {"photo", {"photo editor", "Photo"}, KeywordEngine::HintMatch{1, true}},
        {"photo", {"photos", "photo editor"}, KeywordEngine::HintMatch{1, false}},
        {"photo", {"photos", "photography"}, std::nullopt},
        {"photo", {}, std::nullopt},
        {"photo", {"photo・アプリ"}, KeywordEngine::HintMatch{0, false}},
        {"photo", {"photo: edit"}, KeywordEngine::HintMatch{0, false}},
        {"photo", {"photo -edit"}, KeywordEngine::HintMatch{0, false}},
        {"photo", {"photo：編集"}, KeywordEngine::HintMatch{0, false}},
        {"photo", {"photo-edit"}, std::nullopt},
        {"cafe", {"  CAFÉ  "}, KeywordEngine::HintMatch{0, true}},
        {"ｃａｆｅ", {"cafe"}, std::nullopt},
    };
    for (const auto& test : cases)
        EXPECT_EQ(KeywordEngine::matchHint(test.term, test.hints), test.match) << test.term;
}

TEST(KeywordEngineScores, PopularityScoreAndDifficultyFollowTheirFormulas) {
    const struct {
        int64_t position;
        double typed;
        int64_t score;
    } scores[] = {{0, 1, 100}, {2, 1, 94},  {0, 2.5, 87}, {0, 3.5, 78},
                  {4, 6, 43},  {0, 12, 10}, {0, 0, 100},  {40, 1, 10}};
    for (const auto& test : scores)
        EXPECT_EQ(KeywordEngine::popularityScore(test.position, test.typed), test.score)
            << test.position << " " << test.typed;

    const auto apps = [](int count, int64_t ratings, int naming) {
        std::vector<StoreApp> list(count);
        for (int i = 0; i < count; ++i) {
            list[i].ratings = ratings;
            list[i].name = i < naming ? "Best Photo Editor" : "Snapshot";
        }
        return list;
    };
    EXPECT_EQ(KeywordEngine::difficulty(apps(10, 1000, 10), "photo", 200), 70);
    EXPECT_EQ(KeywordEngine::difficulty(apps(4, 99999, 2), "photo", 50), 73);
    EXPECT_EQ(KeywordEngine::difficulty({}, "photo", 200), 0);
    EXPECT_EQ(KeywordEngine::difficulty(apps(3, 0, 0), "photo", 1000),
              KeywordEngine::difficulty(apps(3, 0, 0), "photo", 200));
    EXPECT_EQ(KeywordEngine::difficulty(apps(3, 0, 0), "photo", 200), 15);
    EXPECT_EQ(KeywordEngine::difficulty(apps(2, 5'000'000, 2), "photo", 400), 100);
}

TEST(KeywordEngineCJK, CountsKanaIdeographsAndHangulOnly) {
    for (const char* yes : {"あ", "カ", "ー", "写", "한", "ガ"})
        EXPECT_TRUE(KeywordEngine::isCJK(yes)) << yes;
    for (const char* no : {"a", "é", "ㄱ", "Ａ", "𠀀", ""})
        EXPECT_FALSE(KeywordEngine::isCJK(no)) << no;
}

TEST_F(KeywordEngineTest, TheSearchDeviceFollowsTheAppsDevices) {
    nlohmann::json tablet = FakeAppStore::app(5, "Tablet Only", 1);
    tablet["supportedDevices"] = {"iPadPro-iPadPro"};
    appStore.addApp(tablet);
    appStore.addApp(FakeAppStore::app(6, "Both", 1));

    EXPECT_EQ(engine.searchDevice(std::nullopt, "us"), SearchDevice::iphone);
    EXPECT_TRUE(appStore.requests().empty());
    EXPECT_EQ(engine.searchDevice(5, "us"), SearchDevice::ipad);
    EXPECT_EQ(engine.searchDevice(6, "us"), SearchDevice::iphone);
    EXPECT_EQ(engine.searchDevice(404, "us"), SearchDevice::iphone);
    appStore.server().on("GET", FakeAppStore::lookupPath, FakeResponse{503, {}, ""});
    EXPECT_EQ(engine.searchDevice(5, "us"), SearchDevice::iphone)
        << "a failed lookup falls back to the iPhone";
}
