/*
 * Checks how apps enter the tracker, from an App Store Connect entry or by public store ID, and
 * how a listing's text becomes keywords. Tracking looks the app up in the fake public App Store,
 * then saves its row and any live release found. The tests compare the returned app with the
 * stored row, because the two can differ, and read the recorded lookups to see which country was
 * asked.
 */
#include "store/LumoStore.h"
#include "tracking/TrackerFixture.h"

#include <gtest/gtest.h>

using namespace lumo;
using lumo::testing::FakeAppStore;
using lumo::testing::FakeResponse;

namespace {

class TrackerApps : public lumo::testing::TrackerFixture {
protected:
    // A missing SKU and an empty one are different inputs: the empty one is stored as a setting,
    // the missing one leaves no setting.
    static ASCApp ascApp(const std::string& id, std::optional<std::string> sku = std::nullopt) {
        return {id, "Notes", "com.example.notes", "en-GB", std::move(sku)};
    }
};

} // namespace

TEST_F(TrackerApps, ANewAppTakesItsStoreIDIconAndLiveRelease) {
    appStore.addApp(liveApp(123, "2.0", 1'690'000'000));
    const double start = clock.now(); // the lookups' pacing moves the clock on
    const TrackedApp tracked = tracker->trackApp(ascApp("123", ""), {"de", "us"});

    EXPECT_EQ(tracked, (TrackedApp{"123",
                                   "Notes",
                                   "com.example.notes",
                                   "123",
                                   123,
                                   "en-GB",
                                   "https://example.com/icon.png",
                                   {"de", "us"},
                                   start}));
    EXPECT_EQ(store->app("123"), tracked);
    EXPECT_EQ(store->appSetting("123", "sku"), "");
    // Both lookups go to the first country given; "us" isn't asked.
    EXPECT_EQ(lookups(), (std::vector<std::string>{"123@de", "123@de"}));
    EXPECT_EQ(releaseRows("123"), (std::vector<std::string>{"2.0|store|1690000000|-"}));
}

TEST_F(TrackerApps, ATrackedAppKeepsItsCountriesAndAddedTimeAndTakesNamesFromAppStoreConnect) {
    // The row has its own country and added time, which must survive. Its name, bundle, locale and
    // icon all differ from the new data, so a value wrongly kept would show.
    store->saveApp({"123",
                    "Old",
                    "old.bundle",
                    std::nullopt,
                    123,
                    "en-US",
                    "https://example.com/old.png",
                    {"fr"},
                    1'600'000'000});
    clock.advance(1000);
    appStore.addApp(FakeAppStore::app(123, "Notes", 10)); // found again, now without an icon

    // The "us" given here is ignored in favour of the stored "fr", which is also where the lookup
    // goes. The old icon is cleared because the app found no longer has one.
    const TrackedApp tracked = tracker->trackApp(ascApp("123"), {"us"});

    EXPECT_EQ(
        tracked,
        (TrackedApp{
            "123", "Notes", "com.example.notes", "123", 123, "en-GB", std::nullopt, {"fr"}, 1'600'000'000}));
    EXPECT_EQ(store->app("123")->addedAt, 1'600'000'000);
    EXPECT_EQ(store->appSetting("123", "sku"), std::nullopt);
    EXPECT_EQ(lookups().front(), "123@fr");
}

TEST_F(TrackerApps, AFailedOrSkippedLookupStillTracksTheApp) {
    appStore.server().on("GET", FakeAppStore::lookupPath, FakeResponse{500, {}, "down"});
    // A failed lookup only costs the store ID. With no countries given "us" is asked, but the
    // app's own list stays empty. There is no second lookup, as without a store ID no release can
    // be looked up.
    const TrackedApp down = tracker->trackApp(ascApp("123"), {});
    EXPECT_EQ(down.storeID, std::nullopt);
    EXPECT_TRUE(down.countries.empty());
    EXPECT_EQ(lookups(), (std::vector<std::string>{"123@us"}));

    // "app-7" isn't a number and so can't be a store ID; the lookup count stays at 1.
    const TrackedApp notNumeric = tracker->trackApp(ascApp("app-7"), {"us"});
    EXPECT_EQ(notNumeric.storeID, std::nullopt);
    EXPECT_EQ(lookups().size(), 1u);
    EXPECT_TRUE(store->releases("app-7").empty());
}

TEST_F(TrackerApps, TrackingByStoreIDOverwritesTheRowButKeepsItsAddedTime) {
    store->saveApp({"55", "Old", std::nullopt, "55", 55, "de-DE", std::nullopt, {"fr"}, 1'600'000'000});
    appStore.addApp(liveApp(55, "3.1", 1'695'000'000, "Public Notes"));
    const double start = clock.now();

    // Unlike tracking from App Store Connect, this replaces the countries, and it also clears the
    // App Store Connect ID.
    const TrackedApp tracked = tracker->trackStoreID(55, {"gb"});

    EXPECT_EQ(tracked, (TrackedApp{"55",
                                   "Public Notes",
                                   "com.example.notes",
                                   std::nullopt,
                                   55,
                                   "en-US",
                                   "https://example.com/icon.png",
                                   {"gb"},
                                   start}));
    // The returned app carries the present time, but the stored row keeps the time it was first
    // added.
    EXPECT_EQ(store->app("55")->addedAt, 1'600'000'000);
    EXPECT_EQ(store->app("55")->ascID, std::nullopt);
    EXPECT_EQ(releaseRows("55"), (std::vector<std::string>{"3.1|store|1695000000|-"}));
}

TEST_F(TrackerApps, AnUnknownStoreIDNamesTheIDAndCountry) {
    EXPECT_EQ(errorOf([&] { tracker->trackStoreID(123, {"de"}); }), "No App Store app with ID 123 in DE.");
    // Without countries the lookup falls back to US. A failed lookup throws before anything is
    // saved, so there are no apps afterwards.
    EXPECT_EQ(errorOf([&] { tracker->trackStoreID(123, {}); }), "No App Store app with ID 123 in US.");
    EXPECT_TRUE(store->apps().empty());
}

TEST_F(TrackerApps, SeedingTracksTheSubtitleAndEachKeywordOnce) {
    addApp("app");
    ListingText listing;
    listing.subtitle = "Daily Notes";
    // The subtitle goes first, so "daily notes" is a repeat of it. The empty entry is skipped, "
    // JOURNAL \t" matches "journal" once trimmed, and the full-width spelling matches plain
    // "diary". The first spelling met is the one kept.
    listing.keywords = "daily notes,journal,, JOURNAL \t,ＤＩＡＲＹ,diary";

    const auto added = tracker->seedKeywords("app", listing, "us");

    std::vector<std::string> terms;
    for (const TrackedKeyword& keyword : added) {
        terms.push_back(keyword.term);
        EXPECT_EQ(keyword.source, "listing");
    }
    EXPECT_EQ(terms, (std::vector<std::string>{"Daily Notes", "journal", "ＤＩＡＲＹ"}));
}

TEST_F(TrackerApps, SeedingNothingAddsNothingAndSeedingADroppedTermRevivesIt) {
    addApp("app");
    EXPECT_TRUE(tracker->seedKeywords("app", ListingText{}, "us").empty());

    const TrackedKeyword dropped = addKeyword("app", "us", "journal");
    // Dropping a keyword only makes it inactive. Seeding it again must reactivate the same row,
    // with the same ID, so what is stored under that ID stays attached.
    store->setKeywordActive(dropped.id, false);
    ListingText listing;
    listing.keywords = "journal";
    const auto added = tracker->seedKeywords("app", listing, "us");
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added.front().id, dropped.id);
    EXPECT_TRUE(added.front().active);
}
