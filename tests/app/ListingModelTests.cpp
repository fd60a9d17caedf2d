/*
 * Checks how the model loads an app's App Store listing from a fake App Store Connect: what it
 * keeps, which reasons it shows on failure, and when results or cached scores must be dropped. The
 * fixture stores two apps, connect() adds a client, and scriptAlphaListing() gives the fake its
 * answers. Selecting an app starts a load on workers, so settle() comes before results are read.
 * Paths that were not scripted fail, and several tests rely on that.
 */
#include "ModelFixture.h"
#include "asc/ASCCredentials.h"
#include "asc/AppleAccess.h"
#include "base/CurlHTTPClient.h"
#include "fakes/FakeAppStoreConnect.h"
#include "fakes/TestKeys.h"

#include <nlohmann/json.hpp>

namespace lumo::testing {
namespace {

using nlohmann::json;

// Alpha (App Store Connect id 9001) and Beta, with a client of the fake App Store Connect.
class ListingModel : public ModelFixture {
protected:
    ListingModel() {
        TrackedApp alpha = addApp("a", "Alpha");
        alpha.ascID = "9001";
        server->saveApp(alpha);
        TrackedApp beta = addApp("b", "Beta");
        beta.ascID = "9002";
        server->saveApp(beta);
        model().reloadApps();
        settle();
    }
    // Closes the model while `api` and `key` still exist, since members are destroyed only after
    // this body.
    ~ListingModel() override { closeModel(); }

    void connect() {
        model().setAsc(AppleAccess::localClient(ASCCredentials::make("issuer-1", "KEY1", key.pkcs8PEM),
                                                std::make_shared<CurlHTTPClient>(), schedule, api.baseURL()));
    }
    // Alpha's listing: an editable version with English and French texts.
    void scriptAlphaListing() {
        // The answers form a chain: app 9001 leads to info1 and v1, and those IDs stand in the
        // paths of the localizations below. Changing an ID in one place only breaks the load.
        api.document("/v1/apps/9001/appInfos",
                     {{"data", {FakeAppStoreConnect::resource("appInfos", "info1", {{"state", "PREPARE_FOR_SUBMISSION"}})}}});
        api.document("/v1/apps/9001/appStoreVersions",
                     {{"data",
                       {FakeAppStoreConnect::resource(
                           "appStoreVersions", "v1",
                           {{"versionString", "2.0"}, {"appStoreState", "PREPARE_FOR_SUBMISSION"}, {"platform", "IOS"}})}}});
        api.list("/v1/appInfos/info1/appInfoLocalizations",
                 {FakeAppStoreConnect::resource("appInfoLocalizations", "ai-en",
                                                {{"locale", "en-US"}, {"name", "Alpha"}, {"subtitle", "Plan"}}),
                  FakeAppStoreConnect::resource("appInfoLocalizations", "ai-fr",
                                                {{"locale", "fr-FR"}, {"name", "Alpha FR"}})},
                 50);
        // Only English has version texts. French has just a name, from the list above, and must
        // still count as a language of the listing.
        api.list("/v1/appStoreVersions/v1/appStoreVersionLocalizations",
                 {FakeAppStoreConnect::resource("appStoreVersionLocalizations", "vl-en",
                                                {{"locale", "en-US"}, {"keywords", "plan,budget"}, {"description", "Long"}})},
                 50);
    }

    // Must stay above `api`, which is built from its public half.
    TestKey key = TestKey::generate();
    FakeAppStoreConnect api{{key.publicPEM, "KEY1", "issuer-1"}};
};

TEST_F(ListingModel, LoadsTheListingKeepsItsSearchTextsAndReadsTheShipSettings) {
    connect();
    scriptAlphaListing();
    server->setAppSetting("a", "shipScreenshots", "1", schedule.now());
    // Empty pieces between the commas are dropped, but spaces are not trimmed: this text gives
    // "de-DE" and " fr-FR", the second with its space.
    server->setAppSetting("a", "shipScreenshotsSkipped", ",de-DE,, fr-FR,", schedule.now());
    model().setSelectedAppID("a");
    settle();

    ASSERT_TRUE(model().listing());
    EXPECT_EQ(model().listing()->languages.size(), 2u);
    EXPECT_FALSE(model().listingError());
    EXPECT_FALSE(model().listingLoading());
    const json snapshot = json::parse(*server->appSetting("a", "listingSnapshot"));
    ASSERT_EQ(snapshot.size(), 2u);
    EXPECT_EQ(snapshot[0]["keywords"], "plan,budget");
    // The snapshot keeps the texts that search uses. The description "Long" was loaded but must be
    // absent or null here.
    EXPECT_FALSE(snapshot[0].contains("description") && !snapshot[0]["description"].is_null());
    // Holds in both cases: an app is listed with a score exactly when its audit has one.
    EXPECT_TRUE(model().appScores().contains("a") == model().audit().score.has_value());
    // Purchases were not scripted: the reason shows and the rest of the load goes on.
    ASSERT_TRUE(model().contextError());
    EXPECT_TRUE(model().contextError()->starts_with("Couldn't read in-app purchases and subscriptions: "));
    EXPECT_TRUE(model().shipScreenshots());
    EXPECT_EQ(model().shotSkipped(), (std::set<std::string>{"de-DE", " fr-FR"}));
}

TEST_F(ListingModel, WithoutAClientOrWithAFailingServiceTheReasonShows) {
    model().setSelectedAppID("a");
    settle();
    // Selecting an app without a client ends in a reason the owner can act on, and not in a load
    // that never finishes.
    EXPECT_EQ(model().listingError(), "Sign in with Vantor to read the App Store listing.");
    EXPECT_FALSE(model().listingLoading());

    connect();
    // The detail in the service's answer must reach the owner as part of the reason.
    api.on("GET", "/v1/apps/9001/appInfos", FakeAppStoreConnect::errors(500, {{{"detail", "Try later."}}}));
    model().loadListing();
    settle();
    ASSERT_TRUE(model().listingError());
    EXPECT_NE(model().listingError()->find("Try later."), std::string::npos) << *model().listingError();
    EXPECT_FALSE(model().listing());
    // A failed load must not leave a snapshot behind.
    EXPECT_FALSE(server->appSetting("a", "listingSnapshot"));
}

TEST_F(ListingModel, AListingForAnAppTheOwnerLeftIsDropped) {
    connect();
    scriptAlphaListing();
    model().setSelectedAppID("a");
    settle();
    // Keeps Alpha's load waiting until Beta is selected, so its result arrives when its app is no
    // longer shown. Without the hold the load could finish first and the test would prove nothing.
    holdWorkers();
    model().loadListing();
    model().setSelectedAppID("b");
    release();
    settle();
    // Beta's own load fails, so a listing found here could only be Alpha's late one.
    EXPECT_FALSE(model().listing()); // Beta's listing was not scripted
    EXPECT_TRUE(model().listingError());
    EXPECT_FALSE(model().listingLoading());
}

TEST_F(ListingModel, ScoreCacheFillsLazilyAndEmptiesOnEveryInputChange) {
    model().setSelectedAppID("a");
    settle();
    // Asking for the board is what fills its part of the cache. An empty board counts as worked
    // out too.
    const auto& board = model().board();
    EXPECT_TRUE(board.empty());
    ASSERT_TRUE(model().scoreCache());
    EXPECT_TRUE(model().scoreCache()->board);
    // A missing result is remembered as well, by a flag apart from the value, so it isn't worked
    // out again at each call.
    EXPECT_FALSE(model().draftAudit()); // no listing: none, and remembered as worked out
    EXPECT_TRUE(model().scoreCache()->draftAudit);
    // Even an empty list of proposals is a new input and empties the cache at once.
    model().setProposals({});
    EXPECT_FALSE(model().scoreCache());
    model().previewDrafts();
    // Another app makes the old scores wrong, so the cache must be empty right away, before
    // anything has settled.
    model().setSelectedAppID("b");
    EXPECT_FALSE(model().scoreCache());
}

} // namespace
} // namespace lumo::testing
