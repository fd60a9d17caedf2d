/*
 * Checks when a release date read from the App Store may be saved over a stored one, and when a
 * release is saved at all. Each test seeds the store and the fake App Store, calls
 * recordStoreRelease, then reads back releases and lookups.
 */
#include "store/LumoStore.h"
#include "tracking/TrackerFixture.h"

#include <gtest/gtest.h>

using namespace lumo;
using lumo::testing::FakeAppStore;

namespace {

class TrackerReleases : public lumo::testing::TrackerFixture {
protected:
    void SetUp() override {
        TrackerFixture::SetUp();
        store->saveApp({"app", "Notes", std::nullopt, std::nullopt, 7, "en-US", std::nullopt, {"de"}, 0});
    }
};

} // namespace

TEST_F(TrackerReleases, TheStoreDateReplacesOnlyEstimates) {
    struct Case {
        const char* stored;
        const char* expected;
    };
    // The two dates lie 172,800 s, two days, apart, so a replaced date shows; the note goes with
    // it.
    const Case cases[] = {
        {"sales", "2.0|store|1690000000|-"},
        {"asc", "2.0|store|1690000000|-"},
        {"owner", "2.0|owner|1690172800|note"},
        {"store", "2.0|store|1690172800|note"},
    };
    for (const Case& each : cases) {
        raw->run("DELETE FROM releases");
        store->saveRelease("app", "2.0", 1'690'172'800, each.stored, "note");
        appStore.addApp(liveApp(7, "2.0", 1'690'000'000));
        tracker->recordStoreRelease("app");
        EXPECT_EQ(releaseRows("app"), (std::vector<std::string>{each.expected})) << each.stored;
    }
    EXPECT_EQ(lookups().back(), "7@de");
}

TEST_F(TrackerReleases, NothingIsWrittenWithoutAVersionDateOrStoreID) {
    appStore.addApp(FakeAppStore::app(7, "Notes", 10));
    tracker->recordStoreRelease("app");
    tracker->recordStoreRelease("unknown");
    addApp("nostore");
    tracker->recordStoreRelease("nostore");
    EXPECT_TRUE(store->releases("app").empty());
    EXPECT_TRUE(store->releases("nostore").empty());
    // Three calls make one lookup: only "app" has a store ID to ask for.
    EXPECT_EQ(lookups().size(), 1u);
}
