/*
 * Checks how the versions App Store Connect lists for an app become a remembered pending version
 * and, once that version is live, a recorded release. Ordering and picking are tested on plain
 * values; the other tests send requests signed with a generated key to a fake App Store Connect
 * and read the outcome from the store. What one refresh leaves for the next lives in the app's
 * settings, so several tests first write a remembered version, then serve the new list, then
 * refresh. Ages are set against the fixture's manual clock, in seconds.
 */
#include "asc/ASCCredentials.h"
#include "asc/AppStoreConnect.h"
#include "asc/AppleAccess.h"
#include "base/CurlHTTPClient.h"
#include "fakes/FakeAppStoreConnect.h"
#include "fakes/TestKeys.h"
#include "store/LumoStore.h"
#include "tracking/PendingVersionRefresh.h"
#include "tracking/TrackerFixture.h"

#include <gtest/gtest.h>

using namespace lumo;
using lumo::testing::FakeAppStoreConnect;
using lumo::testing::TestKey;

namespace {

constexpr double hour = 3600;
// The 100 is the App Store Connect ID that SetUp gives the app; the two must agree for the fake's
// answer to be found.
constexpr const char* versionsPath = "/v1/apps/100/appStoreVersions";

// The closing false means no build is attached. An empty `created` stands for a version without a
// creation date.
ASCVersion version(const std::string& number, const std::string& state, std::optional<double> created,
                   const std::string& platform = "IOS") {
    return {"v" + number, platform, number, state, created, false};
}

std::vector<std::string> numbers(const std::vector<ASCVersion>& versions) {
    std::vector<std::string> result;
    for (const ASCVersion& each : versions)
        result.push_back(each.versionString);
    return result;
}

class PendingVersionRefreshTest : public lumo::testing::TrackerFixture {
protected:
    void SetUp() override {
        TrackerFixture::SetUp();
        // Replaces the base fixture's tracker, which has no App Store Connect client. The base
        // SetUp has to run first, as the tracker is built on the store.
        tracker = makeTracker(asc.get(), nullptr);
        // The app has an App Store Connect ID but no store ID. Tests that want the public App
        // Store's release date save the app again with store ID 7.
        store->saveApp({"app", "Notes", std::nullopt, "100", std::nullopt, "en-US", std::nullopt, {"us"}, 0});
    }

    void TearDown() override {
        // Tokens the fake refused fail the test here, even where the refresh itself reported
        // nothing.
        for (const std::string& problem : api.tokenProblems())
            ADD_FAILURE() << "Token refused: " << problem;
    }

    // App Store Connect lists these versions, newest first by creation.
    void serveVersions(const std::vector<std::pair<std::string, std::string>>& versionsAndStates) {
        // Starts as an array so that an empty list is served as [] and not as null.
        nlohmann::json data = nlohmann::json::array();
        double created = 1'690'000'000;
        for (const auto& [number, state] : versionsAndStates) {
            data.push_back(FakeAppStoreConnect::resource("appStoreVersions", "v" + number,
                                                         {{"versionString", number},
                                                          {"appStoreState", state},
                                                          {"platform", "IOS"},
                                                          {"createdDate", ISO8601::format(created)}}));
            // One day earlier per entry: the first is created at 1'690'000'000, the second at
            // 1'689'913'600. The order of the argument is therefore the order by date.
            created -= 86'400;
        }
        api.document(versionsPath, {{"data", data}});
    }

    // Stands in for an earlier refresh that saw this version pending at `checkedAt`. The age of
    // that sighting decides whether a later live state may be dated.
    void rememberPending(const std::string& number, double checkedAt) {
        store->setAppSetting("app", PendingVersion::settingKey,
                             PendingVersion{number, "WAITING_FOR_REVIEW", true, checkedAt}.jsonText(),
                             checkedAt);
    }

    // The tests expect true just where the refresh records a release, and false where it only
    // updates the pending version or does nothing.
    bool refresh() { return lumo::PendingVersionRefresh::refresh("app", clock.now(), *tracker); }

    // The order of these members matters, since they are initialised as declared: the fake needs
    // the public key, and the client needs both the private key and the fake's address.
    TestKey key = TestKey::generate();
    FakeAppStoreConnect api{{key.publicPEM, "KEY1", "issuer-1"}};
    std::shared_ptr<AppStoreConnect> asc =
        AppleAccess::localClient(ASCCredentials::make("issuer-1", "KEY1", key.pkcs8PEM),
                                 std::make_shared<CurlHTTPClient>(), clock, api.baseURL());
};

} // namespace

TEST(PendingVersionOrder, DatesFirstThenVersionNumbersAsNumbers) {
    std::vector<ASCVersion> versions = {version("2.9", "", std::nullopt), version("1.0", "", 100),
                                        version("2.10", "", std::nullopt), version("1.1", "", 100),
                                        version("0.9", "", 200)};
    // The latest date, 200, puts 0.9 first in spite of its low number. 1.1 and 1.0 share a date,
    // so the number decides. Undated versions come last, and 2.10 beats 2.9 because 10 and 9 are
    // compared as numbers.
    std::stable_sort(versions.begin(), versions.end(), lumo::PendingVersionRefresh::newestFirst);
    EXPECT_EQ(numbers(versions), (std::vector<std::string>{"0.9", "1.1", "1.0", "2.10", "2.9"}));
}

TEST(PendingVersionPick, PrefersIOSAndTakesOnlyTheNewestAsPending) {
    struct Case {
        const char* name;
        std::vector<ASCVersion> versions;
        std::optional<std::string> pending;
        std::optional<std::string> live;
    };
    // The platform is chosen first: iOS if there is one, else that of the newest version. Only the
    // newest version there can be pending, so an older one in review isn't taken when the newest
    // is live, retired or without a state. The live version may be an older one, and
    // READY_FOR_DISTRIBUTION counts as live like READY_FOR_SALE. The macOS case lists its versions
    // out of order, so pick can't rely on the order it is given.
    const Case cases[] = {
        {"iOS over a newer macOS version",
         {version("5.0", "WAITING_FOR_REVIEW", 300, "MAC_OS"), version("2.0", "IN_REVIEW", 200),
          version("1.0", "READY_FOR_SALE", 100)},
         "2.0",
         "1.0"},
        {"no iOS: the newest version's platform",
         {version("1.0", "READY_FOR_SALE", 100, "TV_OS"), version("5.0", "IN_REVIEW", 300, "MAC_OS"),
          version("4.0", "READY_FOR_DISTRIBUTION", 200, "MAC_OS")},
         "5.0",
         "4.0"},
        {"the newest is live",
         {version("2.0", "READY_FOR_SALE", 200), version("1.0", "READY_FOR_SALE", 100)},
         std::nullopt,
         "2.0"},
        {"the newest is retired",
         {version("3.0", "REPLACED_WITH_NEW_VERSION", 300), version("2.0", "WAITING_FOR_REVIEW", 200)},
         std::nullopt,
         std::nullopt},
        {"the newest has no state",
         {version("3.0", "", 300), version("2.0", "IN_REVIEW", 200)},
         std::nullopt,
         std::nullopt},
        {"prepared without a build", {version("3.0", "PREPARE_FOR_SUBMISSION", 300)}, "3.0", std::nullopt},
        {"no versions", {}, std::nullopt, std::nullopt},
    };
    for (const Case& each : cases) {
        // The 1000 is the time of the check, which has to come back in the pending version as
        // `checkedAt`.
        const auto picked = lumo::PendingVersionRefresh::pick(each.versions, 1000);
        EXPECT_EQ(picked.pending ? std::optional(picked.pending->version) : std::nullopt, each.pending)
            << each.name;
        EXPECT_EQ(picked.live ? std::optional(picked.live->versionString) : std::nullopt, each.live)
            << each.name;
        if (picked.pending) {
            EXPECT_EQ(picked.pending->checkedAt, 1000) << each.name;
        }
    }
}

TEST_F(PendingVersionRefreshTest, ReadsTheFirstPageWithBuildsAndNumericIDsOnly) {
    nlohmann::json withBuild =
        FakeAppStoreConnect::resource("appStoreVersions", "1", {{"versionString", "2.0"}});
    // A build counts as attached only if the relationship's data is an object; the second resource
    // has the relationship too, but with null data.
    withBuild["relationships"] = {{"build", {{"data", {{"type", "builds"}, {"id", "b"}}}}}};
    nlohmann::json nullBuild =
        FakeAppStoreConnect::resource("appStoreVersions", "2", {{"appVersionState", "X"}});
    nullBuild["relationships"] = {{"build", {{"data", nullptr}}}};
    // The next link is there to show that it isn't followed: one request must remain the total.
    api.document(versionsPath,
                 {{"data", {withBuild, nullBuild}}, {"links", {{"next", api.baseURL() + "/more"}}}});

    const auto versions = lumo::PendingVersionRefresh::fetchVersions(*asc, "100");

    ASSERT_EQ(versions.size(), 2u);
    // Neither resource is given a platform, yet both read as IOS. Missing texts become empty
    // strings, and the state of the second comes from `appVersionState`.
    EXPECT_EQ(versions[0], (ASCVersion{"1", "IOS", "2.0", "", std::nullopt, true}));
    EXPECT_EQ(versions[1], (ASCVersion{"2", "IOS", "", "X", std::nullopt, false}));
    ASSERT_EQ(api.requests().size(), 1u);
    EXPECT_NE(api.requests().front().target.find("include=build"), std::string::npos);

    // The ID becomes part of the request path, so one that isn't a number is refused before a
    // request is made. The count below stays at 1.
    EXPECT_NE(
        errorOf([&] { lumo::PendingVersionRefresh::fetchVersions(*asc, "100/../../v1/users"); }).find("isn't a number"),
        std::string::npos);
    EXPECT_EQ(api.requests().size(), 1u);
}

TEST_F(PendingVersionRefreshTest, KeepsThePendingVersionAndWhenItWasRead) {
    serveVersions({{"2.1", "IN_REVIEW"}, {"2.0", "READY_FOR_SALE"}});
    // 2.0 already has a release, so the live version gives the refresh nothing to record and it
    // returns false.
    store->saveRelease("app", "2.0", 1'600'000'000, "owner", std::nullopt);

    EXPECT_FALSE(refresh());

    EXPECT_EQ(PendingVersion::decode(store->appSetting("app", PendingVersion::settingKey)),
              (PendingVersion{"2.1", "IN_REVIEW", false, clock.now()}));
    // The time of the check is also kept as a setting of its own, written as text with a decimal.
    EXPECT_EQ(store->appSetting("app", PendingVersion::checkedAtKey), "1700000000.0");
}

TEST_F(PendingVersionRefreshTest, AVersionSeenPendingWithinADayIsRecordedAsSeenLive) {
    // 23 hours is inside the one-day limit; the next test uses 25 to fall outside it.
    rememberPending("2.1", clock.now() - 23 * hour);
    serveVersions({{"2.1", "READY_FOR_SALE"}});

    EXPECT_TRUE(refresh());

    // 2.1 is live now and nothing newer is listed, so the remembered version is removed.
    EXPECT_EQ(store->appSetting("app", PendingVersion::settingKey), std::nullopt);
    const auto releases = store->releases("app");
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(releases[0].source, "asc");
    // App Store Connect gives no release date here, so the time of this refresh is used as an
    // estimate and the note says what it rests on.
    EXPECT_EQ(releases[0].liveAt, clock.now());
    const std::string note = releases[0].note.value_or("");
    // rfind from position 0 tests the beginning of the note. The clock stands at 22:13 UTC on
    // November 14, so 23 hours earlier is still the 13th. The text between the date and the full
    // stop is left open.
    EXPECT_EQ(note.rfind("Seen live in App Store Connect; Lumo last saw it waiting for review Nov 13", 0), 0u)
        << note;
    EXPECT_EQ(note.back(), '.');

    // The next refresh finds the release and records nothing more.
    EXPECT_FALSE(refresh());
    EXPECT_EQ(store->releases("app").size(), 1u);
}

TEST_F(PendingVersionRefreshTest, APendingSightingOlderThanADayDatesNothing) {
    // The version may have gone live at any moment since that sighting; after more than a day the
    // refresh records no release instead of a poor estimate.
    rememberPending("2.1", clock.now() - 25 * hour);
    serveVersions({{"2.1", "READY_FOR_SALE"}});
    EXPECT_FALSE(refresh());
    EXPECT_TRUE(store->releases("app").empty());
}

TEST_F(PendingVersionRefreshTest, TheStoreDateWinsOverTheEstimate) {
    // With store ID 7 the public App Store can be asked. The sighting is only an hour old and
    // would do for an estimate, so the store's date has to win: the row carries source "store" and
    // no note.
    store->saveApp({"app", "Notes", std::nullopt, "100", 7, "en-US", std::nullopt, {"us"}, 0});
    appStore.addApp(liveApp(7, "2.1", 1'699'990'000));
    rememberPending("2.1", clock.now() - hour);
    serveVersions({{"2.1", "READY_FOR_SALE"}});

    EXPECT_TRUE(refresh());
    EXPECT_EQ(releaseRows("app"), (std::vector<std::string>{"2.1|store|1699990000|-"}));
}

TEST_F(PendingVersionRefreshTest, AKnownReleaseNeedsNoLookup) {
    store->saveApp({"app", "Notes", std::nullopt, "100", 7, "en-US", std::nullopt, {"us"}, 0});
    // 2.1 goes from pending to live here, but its release is already known from "sales". That row
    // must stay as it is, and no lookup is spent on it.
    store->saveRelease("app", "2.1", 1'600'000'000, "sales", std::nullopt);
    rememberPending("2.1", clock.now() - hour);
    serveVersions({{"2.2", "IN_REVIEW"}, {"2.1", "READY_FOR_SALE"}});

    EXPECT_FALSE(refresh());
    EXPECT_TRUE(lookups().empty());
    EXPECT_EQ(releaseRows("app"), (std::vector<std::string>{"2.1|sales|1600000000|-"}));
    EXPECT_EQ(PendingVersion::decode(store->appSetting("app", PendingVersion::settingKey))->version, "2.2");
}

TEST_F(PendingVersionRefreshTest, WithoutAppStoreConnectNothingIsRead) {
    store->saveApp({"plain", "Plain", std::nullopt, std::nullopt, 7, "en-US", std::nullopt, {"us"}, 0});
    // This app has no App Store Connect ID, so it is left alone even though the tracker has a
    // client. The second half is the reverse: an app with an ID and a tracker without a client.
    EXPECT_FALSE(lumo::PendingVersionRefresh::refresh("plain", clock.now(), *tracker));
    tracker = makeTracker(nullptr, nullptr);
    EXPECT_FALSE(refresh());
    EXPECT_TRUE(api.requests().empty());
    // A refresh that couldn't read anything must not be noted as a check.
    EXPECT_EQ(store->appSetting("app", PendingVersion::checkedAtKey), std::nullopt);
}
