/*
 * Checks what the tracker does with Apple Ads: the weekly popularity refresh, its part in a
 * keyword pass, cached top searches and an app's genre. An AppleAds client signs its token
 * requests with a generated key and talks to a fake that records what it is asked. Fetched data is
 * stored by week and the clock stays within one week, so request counts show whether the tracker
 * used the store or asked again.
 */
#include "ads/AppleAds.h"
#include "ads/AppleAdsCredentials.h"
#include "base/CurlHTTPClient.h"
#include "fakes/FakeAppleAds.h"
#include "fakes/TestKeys.h"
#include "store/LumoStore.h"
#include "tracking/TrackerFixture.h"

#include <gtest/gtest.h>

using namespace lumo;
using lumo::testing::FakeAppleAds;
using lumo::testing::TestKey;

namespace {

// 1'700'000'000 is Tuesday 14 November 2023: the latest complete Apple Ads week began on the 5th.
constexpr const char* week = "2023-11-05";

class TrackerAds : public lumo::testing::TrackerFixture {
protected:
    void SetUp() override {
        TrackerFixture::SetUp();
        // The base fixture's tracker has no Apple Ads client, so it is replaced. The tracker gets
        // a plain pointer; the fixture keeps ownership.
        tracker = makeTracker(nullptr, ads.get());
        addApp("a", "Alpha", {"us"});
        addApp("b", "Beta", {"us"});
    }

    void TearDown() override {
        // Token requests the fake refused fail the test, even one that expects an Apple Ads error.
        for (const std::string& problem : apple.problems())
            ADD_FAILURE() << "Token request refused: " << problem;
    }

    // One key pair serves all tests of this class. The fake holds the public half and the client
    // signs with the private one. `apple` must be declared before `ads`, which takes its
    // endpoints.
    static inline const TestKey key = TestKey::generate();
    FakeAppleAds apple{{key.publicPEM, "SEARCHADS.client-1", "SEARCHADS.team-1", "key-1"}};
    std::shared_ptr<HTTPClient> http = std::make_shared<CurlHTTPClient>();
    std::unique_ptr<AppleAds> ads =
        std::make_unique<AppleAds>(AppleAdsCredentials{"SEARCHADS.client-1", "SEARCHADS.team-1", "key-1",
                                                       key.pkcs8PEM, 42, std::nullopt},
                                   http, clock, sleeper, apple.endpoints());
};

} // namespace

TEST_F(TrackerAds, AsksOncePerCountryForTermsNotFetchedThisWeek) {
    // Case and the doubled space are evened out, so this and Beta's keyword are one US term. With
    // the German one that makes two terms in two countries, hence two requests.
    addKeyword("a", "us", "Photo  Editor");
    addKeyword("b", "us", "photo editor");
    addKeyword("b", "de", "fotos");
    apple.addPopularityRow({{"countryOrRegion", "US"},
                            {"searchTerm", "photo editor"},
                            {"searchPopularity1to100", 61},
                            {"searchPopularity1to5", 4}});

    const auto first = tracker->refreshAdsPopularity(std::nullopt, false);
    EXPECT_EQ(first.rows, 2);
    // Both terms get a row, but the fake only lists the US one. A term Apple Ads doesn't list
    // still counts as fetched, so the second call sends nothing.
    EXPECT_EQ(first.listed, 1);
    EXPECT_EQ(first.week, week);
    EXPECT_EQ(apple.requests(FakeAppleAds::popularityPath).size(), 2u);
    EXPECT_EQ(store->adsPopularityFetched(week), (std::set<std::string>{"de|fotos", "us|photo editor"}));

    const auto again = tracker->refreshAdsPopularity(std::nullopt, false);
    EXPECT_EQ(again.rows, 0);
    EXPECT_EQ(apple.requests(FakeAppleAds::popularityPath).size(), 2u);

    // Forcing ignores what is stored for the week, while the app list limits it to Alpha's single
    // term: one more row and one more request.
    const auto forced = tracker->refreshAdsPopularity(std::vector<std::string>{"a"}, true);
    EXPECT_EQ(forced.rows, 1);
    EXPECT_EQ(apple.requests(FakeAppleAds::popularityPath).size(), 3u);
}

TEST_F(TrackerAds, WithoutAppleAdsTheRefreshSaysHowToConnect) {
    tracker = makeTracker(nullptr, nullptr);
    EXPECT_EQ(errorOf([&] { tracker->refreshAdsPopularity(std::nullopt, false); }),
              "Unexpected data: Apple Ads isn't connected. Add it in Settings → Apple Ads.");
}

TEST_F(TrackerAds, TheKeywordPassReportsAnAppleAdsFailureLast) {
    addKeyword("a", "us", "alpha");
    // Only the popularity request fails. The keyword is still checked, and the failure becomes a
    // problem line instead of an exception.
    apple.queue(FakeAppleAds::popularityPath, {FakeAppleAds::status(500)});

    const auto result = tracker->checkKeywords("a", false, INT64_MAX);

    EXPECT_EQ(result.checked, 1);
    ASSERT_EQ(result.problems.size(), 1u);
    EXPECT_EQ(result.problems.front().rfind("Apple Ads: ", 0), 0u) << result.problems.front();
}

TEST_F(TrackerAds, TheKeywordPassRefreshesOnlyItsOwnApp) {
    addKeyword("a", "us", "alpha");
    addKeyword("b", "us", "beta");
    EXPECT_TRUE(tracker->checkKeywords("a", false, INT64_MAX).problems.empty());
    // Beta's term is just as unfetched, but a pass for Alpha must leave it for Beta's own pass.
    EXPECT_EQ(store->adsPopularityFetched(week), (std::set<std::string>{"us|alpha"}));
}

TEST_F(TrackerAds, TopSearchesUseCachedWeeksEvenWhenEmpty) {
    const AdsGenre games = *AdsGenre::named("GAMES");
    // An empty list is saved for this week and the one before. Both count as fetched, so no
    // request is made.
    store->saveAdsTop({}, "us", "GAMES", week);
    store->saveAdsTop({}, "us", "GAMES", "2023-10-29");

    // The country is given in capitals and comes back in lower case, the form it is stored under.
    const TopSearches top = tracker->topSearches("US", games, false);

    EXPECT_EQ(top, (TopSearches{"us", games, week, {}, false}));
    EXPECT_TRUE(apple.requests(FakeAppleAds::popularityPath).empty());
}

TEST_F(TrackerAds, TheGenreComesFromTheKeywordsMostCommonAppleAdsGenre) {
    const auto keyword = [&](const std::string& term) { return addKeyword("a", "us", term); };
    keyword("chess");
    keyword("puzzle");
    keyword("notes");
    // GAMES appears twice and PRODUCTIVITY once, so GAMES wins. An app without popularity rows and
    // an unknown app both yield no genre, not an error.
    store->saveAdsPopularity({{"us", "chess", week, 50, 3, "GAMES", 1},
                              {"us", "puzzle", week, 40, 3, "GAMES", 2},
                              {"us", "notes", week, 40, 3, "PRODUCTIVITY", 2}},
                             clock.now());
    EXPECT_EQ(tracker->adsGenre("a"), AdsGenre::named("GAMES"));
    EXPECT_EQ(tracker->adsGenre("b"), std::nullopt);
    EXPECT_EQ(tracker->adsGenre("unknown"), std::nullopt);
}
