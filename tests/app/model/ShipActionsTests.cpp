/*
 * Tests the actions around shipping a version: attaching a build, taking a purchase out of review,
 * creating a version and writing a fastlane folder. A test starts with loadAlpha(), changes single
 * answers of the fake `api` or puts state into the model through stage(), then calls the action
 * and settles. The outcome shows in model().message(), and counted requests tell whether the
 * server was asked at all. An answer in `api` stays until it is replaced, so each must be set
 * before the action that reads it.
 */
#include "ListingFixture.h"
#include "app/model/ShipModel.h"

#include <QCoreApplication>
#include <filesystem>
#include <fstream>

namespace lumo::testing {
namespace {

using nlohmann::json;

// `number` becomes the resource's "version" attribute, which the model hands out as the build's
// number.
json shipBuild(const std::string& id, const std::string& number, const std::string& state) {
    return FakeAppStoreConnect::resource("builds", id, {{"version", number}, {"processingState", state}});
}

// Alpha loaded with its editable version 2.0 (v1) and two builds, b2 of them attached.
class ShipActions : public ListingModel {
protected:
    // Everything is scripted before the app is selected, because the selection itself starts the
    // load.
    void loadAlpha() {
        connect();
        scriptAlphaListing();
        api.document("/v1/builds",
                     {{"data", {shipBuild("b2", "42", "VALID"), shipBuild("b3", "43", "PROCESSING")}}});
        attached("b2");
        model().setSelectedAppID("a");
        settle();
        ASSERT_TRUE(model().listing());
    }
    // Sets which build the server names as attached. Calling it again replaces the answer, and so
    // a test decides what the next read-back finds.
    void attached(const std::string& buildID) {
        api.document("/v1/appStoreVersions/v1/relationships/build",
                     {{"data", {{"type", "builds"}, {"id", buildID}}}});
    }
    int requestsTo(const std::string& method, const std::string& path) const {
        int count = 0;
        // Adds the comparison itself: true counts as 1, false as 0.
        for (const RecordedRequest& request : api.requests())
            count += request.method == method && request.path == path;
        return count;
    }
    // Makes a build as the owner would pick it from the list. It need not be among those the
    // server lists.
    ASCBuild build(const std::string& id, const std::string& number, const std::string& state = "VALID") {
        ASCBuild value;
        value.id = id;
        value.number = number;
        value.processing = state;
        return value;
    }
};

TEST_F(ShipActions, TheListingLoadReadsTheBuildsAndTheAttachedOne) {
    loadAlpha();
    ASSERT_EQ(model().ship().builds().size(), 2u);
    EXPECT_EQ(model().ship().builds()[0].number, "42");
    EXPECT_EQ(model().ship().attachedBuildID(), "b2");

    // A failed builds read still reads the attached build.
    api.on("GET", "/v1/builds", FakeAppStoreConnect::errors(500, {{{"detail", "Down."}}}));
    model().ship().loadBuilds();
    settle();
    // The older list is dropped when the read fails, while the attached build comes from a request
    // of its own and survives.
    EXPECT_TRUE(model().ship().builds().empty());
    EXPECT_EQ(model().ship().attachedBuildID(), "b2");

    // A version that is not editable has no builds to offer.
    ASCListing live = *model().listing();
    // Changes a copy and puts it back through stage(), so the load sees a released version without
    // another answer from the server.
    live.version->state = "READY_FOR_SALE";
    stage().setListing(live);
    model().ship().loadBuilds();
    settle();
    EXPECT_TRUE(model().ship().builds().empty());
    EXPECT_FALSE(model().ship().attachedBuildID());
}

TEST_F(ShipActions, AttachingConfirmsByReadingBackAndSubmitsNothing) {
    loadAlpha();
    // Status 204 carries no body, so the reply can't say which build is attached now; the model
    // has to read the relationship again.
    api.on("PATCH", "/v1/appStoreVersions/v1/relationships/build", FakeResponse::empty(204));
    // The read-back will find b4, the build about to be attached, and that makes the first attempt
    // a confirmed one.
    attached("b4");
    model().ship().attachBuild(build("b4", "44"));
    settle();
    EXPECT_EQ(model().message(), "Version 2.0 now uses build 44. Nothing was submitted.");
    EXPECT_EQ(model().ship().attachedBuildID(), "b4");
    EXPECT_FALSE(model().busy());

    // The PATCH still succeeds, but the read-back names b2. The model must believe the read-back:
    // it reports build 45 as not confirmed and shows b2.
    attached("b2");
    model().ship().attachBuild(build("b5", "45"));
    settle();
    EXPECT_EQ(model().message(), "Apple didn't confirm build 45 on 2.0; check App Store Connect.");
    EXPECT_EQ(model().ship().attachedBuildID(), "b2");

    // Here the write itself is refused. The message has to say so, and the attached build stays as
    // it was.
    api.on("PATCH", "/v1/appStoreVersions/v1/relationships/build",
           FakeAppStoreConnect::refusal(409, "ENTITY_ERROR", "The build is expired."));
    model().ship().attachBuild(build("b6", "46"));
    settle();
    ASSERT_TRUE(model().message());
    EXPECT_TRUE(model().message()->starts_with("Couldn't attach build 46: ")) << *model().message();
    EXPECT_EQ(model().ship().attachedBuildID(), "b2");
}

TEST_F(ShipActions, AttachingIsRefusedSilentlyForAnUnusableBuildOrWhileBusy) {
    loadAlpha();
    // Clears whatever the load may have left, so that a message at the end could come from the
    // refused actions alone.
    model().setMessage(std::nullopt);
    const int before = requestsTo("PATCH", "/v1/appStoreVersions/v1/relationships/build");
    // Refused for its state while nothing else is running; the build tried next is VALID and is
    // refused because the model is busy.
    model().ship().attachBuild(build("b3", "43", "PROCESSING"));
    stage().setBusy("Writing translations…");
    model().ship().attachBuild(build("b2", "42"));
    model().pricing().takePurchaseOutOfReview(ASCPurchase{});
    model().ship().createVersion("2.1");
    settle();
    EXPECT_EQ(requestsTo("PATCH", "/v1/appStoreVersions/v1/relationships/build"), before);
    EXPECT_FALSE(model().message());
    // The other job's text must still stand: a refused action may neither replace nor clear it.
    EXPECT_EQ(model().busy(), "Writing translations…");
}

TEST_F(ShipActions, APurchaseNotWaitingInASubmissionStillReloadsTheListing) {
    loadAlpha();
    api.list("/v2/inAppPurchases/p1/versions",
             {FakeAppStoreConnect::resource("inAppPurchaseVersions", "iv1", {{"state", "APPROVED"}})}, 50);
    // This path is read with each load of the listing, so a higher count later on proves a reload.
    const int listingReads = requestsTo("GET", "/v1/apps/9001/appInfos");
    ASCPurchase coins;
    coins.id = "p1";
    coins.referenceName = "Coins";
    model().pricing().takePurchaseOutOfReview(coins);
    settle();
    // An approved version is in no unsent submission, so nothing is taken out. The listing is read
    // again all the same, as what it showed may be out of date.
    EXPECT_EQ(model().message(), "Coins wasn't in an unsent review submission.");
    EXPECT_GT(requestsTo("GET", "/v1/apps/9001/appInfos"), listingReads);
    EXPECT_FALSE(model().busy());
}

TEST_F(ShipActions, ANewVersionIsAskedForOnlyWhenAppleWouldTakeIt) {
    loadAlpha();
    ASCListing pending = *model().listing();
    // Version 1.9 waits for review beside the editable 2.0, and that alone rules out a new
    // version.
    pending.pending = ASCVersion{"v0", "IOS", "1.9", "WAITING_FOR_REVIEW", std::nullopt, std::nullopt};
    stage().setListing(pending);
    // The text is no version number either, yet the message speaks of 1.9: the waiting version is
    // checked before the number.
    model().ship().createVersion("not a version");
    settle();
    EXPECT_EQ(model().message(), "Apple allows a new version once 1.9 is released or removed from review.");

    pending.pending.reset();
    stage().setListing(pending);
    // Four parts are one too many; the message gives two and three as the accepted forms.
    model().ship().createVersion("2.1.0.1");
    settle();
    EXPECT_EQ(model().message(), "2.1.0.1 isn't a version number Apple accepts (like 2.4 or 2.4.1).");
    // Both refusals were made locally, without a request to create anything.
    EXPECT_EQ(requestsTo("POST", "/v1/appStoreVersions"), 0);

    api.on("POST", "/v1/appStoreVersions",
           FakeResponse::json({{"data", {{"type", "appStoreVersions"}, {"id", "v2"}}}}, 201));
    const int listingReads = requestsTo("GET", "/v1/apps/9001/appInfos");
    model().ship().createVersion("2.1");
    settle();
    EXPECT_EQ(model().message(),
              "Created version 2.1 in App Store Connect. It copied your current listing; Ship now "
              "shows what Upload changes.");
    EXPECT_GT(requestsTo("GET", "/v1/apps/9001/appInfos"), listingReads) << "the listing is read again";
    EXPECT_FALSE(model().busy());

    api.on("POST", "/v1/appStoreVersions",
           FakeAppStoreConnect::refusal(409, "ENTITY_ERROR", "Version exists."));
    // The same number is asked for again, and this time the server refuses it, so the message has
    // to name the version and the failure.
    model().ship().createVersion("2.1");
    settle();
    ASSERT_TRUE(model().message());
    EXPECT_TRUE(model().message()->starts_with("Couldn't create 2.1: ")) << *model().message();
}

TEST_F(ShipActions, TheFastlaneFolderTakesOnlyTheListingsOwnApprovedDrafts) {
    loadAlpha();
    ListingText english;
    english.locale = "en-US";
    english.keywords = "plan,budget,save";
    Proposal own;
    own.appID = "a";
    own.locale = "en-US";
    own.listing = english;
    own.status = "approved";
    // A copy with the same locale and status, so the app's ID is what must keep it out of the
    // export.
    Proposal other = own;
    other.appID = "b";
    other.listing.keywords = "someone else's";
    // The other app's draft stands first: a search that took the first approved en-US draft would
    // write the wrong keywords.
    stage().setProposals({other, own});
    // Points at a folder that was never made, which gives the "0 screenshots" in the message.
    stage().setShotFolders({{"a", (folder.path() / "no-shots").string()}});

    const std::filesystem::path exportFolder = folder.path() / "fastlane";
    model().ship().writeFastlaneFolder(exportFolder.string());
    settle();
    ASSERT_TRUE(model().message());
    // The number of metadata files is left open; the start and the end of the message are checked
    // apart from each other.
    EXPECT_TRUE(model().message()->starts_with("Wrote ")) << *model().message();
    EXPECT_TRUE(model().message()->ends_with(" metadata files and 0 screenshots for fastlane to " +
                                             exportFolder.string() + "."));
    std::ifstream keywords(exportFolder / "metadata/en-US/keywords.txt");
    std::string text((std::istreambuf_iterator<char>(keywords)), {});
    EXPECT_EQ(text, "plan,budget,save");

    // A plain file now stands where the folder should be, so no folders can be made below it and
    // the export must report its failure.
    std::ofstream(folder.path() / "a-file") << "x";
    model().ship().writeFastlaneFolder((folder.path() / "a-file").string());
    settle();
    ASSERT_TRUE(model().message());
    EXPECT_TRUE(model().message()->starts_with("Couldn't write the fastlane folder: ")) << *model().message();
}

TEST_F(ShipActions, TheFastlaneExportWritesItsFilesOffTheWindowsThread) {
    loadAlpha();
    stage().setShotFolders({{"a", (folder.path() / "no-shots").string()}});
    model().setMessage(std::nullopt);
    const std::filesystem::path exportFolder = folder.path() / "fastlane";
    // Holds the workers the export runs on, which freezes it between the call and its first file.
    holdLongWorkers();
    model().ship().writeFastlaneFolder(exportFolder.string());
    // Gives the window's thread its turn. Were the files written there, the folder would exist by
    // the next line.
    QCoreApplication::processEvents();
    EXPECT_FALSE(std::filesystem::exists(exportFolder));
    EXPECT_FALSE(model().message());
    release();
    settle();
    // The same export finishes once the workers are released, so the missing folder above was a
    // matter of waiting and not of failure.
    EXPECT_TRUE(std::filesystem::exists(exportFolder / "metadata/en-US"));
    ASSERT_TRUE(model().message());
    EXPECT_TRUE(model().message()->starts_with("Wrote ")) << *model().message();
}

} // namespace
} // namespace lumo::testing
