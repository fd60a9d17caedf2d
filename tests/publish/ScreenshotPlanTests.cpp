/*
 * Checks what screenshotPlan() makes of a screenshot folder and the version's current state: sets
 * to upload, blockers that forbid the upload, and warnings that don't. Tests write images into the
 * folder, put placements or images in the fake library, and compare the exact messages. A file is
 * matched with a library image through a content hash in the image's name, which lets the plan see
 * that a group already shows the same pictures. That matching is also tested directly, through
 * libraryImageIndex().
 */
#include "base/ISO8601.h"
#include "publish/AssetSpecs.h"
#include "publish/ScreenshotUploadFixture.h"

#include <atomic>

namespace lumo::testing {
namespace {

using nlohmann::json;

class ScreenshotPlanTests : public ScreenshotUploadFixture {
protected:
    // A finished library image made by this program for the file's bytes.
    std::string libraryCopy(const std::string& path, const std::string& state = "APPROVED", double age = 0) {
        const std::string bytes = fileContents(path);
        return library.addImage(libraryImageName("en-US G 1", contentHash(bytes)),
                                static_cast<int64_t>(bytes.size()), state, clock.now() - age);
    }
};

TEST_F(ScreenshotPlanTests, WithoutAnEditableVersionThePlanIsOneBlocker) {
    image("en-US", "iphone", "01.png");
    // A version for sale can't be edited. The folder has a good image, but without a version to
    // put it on the plan makes no sets and gives no further messages.
    ASCListing live = listing("READY_FOR_SALE");
    ScreenshotUploadPlan result =
        client->screenshotPlan(folder.path().string(), live, {"en-US"}, {"iphone"}, {});
    EXPECT_EQ(result.blockers,
              std::vector<std::string>{"Screenshots need an editable version in App Store Connect."});
    EXPECT_TRUE(result.sets.empty());
    EXPECT_TRUE(result.warnings.empty());

    // A pending version in review explains why there is nothing to edit, so its number and state
    // are added to the same single blocker.
    live.pending = ASCVersion{"v2", "IOS", "2.1", "WAITING_FOR_REVIEW", std::nullopt, std::nullopt};
    result = client->screenshotPlan(folder.path().string(), live, {"en-US"}, {"iphone"}, {});
    EXPECT_EQ(result.blockers,
              std::vector<std::string>{
                  "Screenshots need an editable version in App Store Connect. 2.1 is waiting for "
                  "review; Apple allows the next version once it's released (or removed from review)."});
}

TEST_F(ScreenshotPlanTests, SortsFilesByNameIntoTheDevicesGroupsAndBlocksWhatCantGo) {
    const std::string first = image("en-US", "iphone", "01.png");
    const std::string second = image("en-US", "iphone", "02.png");
    // The capital extension shows that PNG is matched without regard to case.
    const std::string tenth = image("en-US", "iphone", "10.PNG");
    // A file of another type is passed over: it appears neither in the set nor among the blockers.
    image("en-US", "iphone", "notes.heic");
    // 2048 by 2732 is the iPad group's size, so this is called a wrong folder; 100 by 100 fits no
    // group at all and gets a different message.
    image("en-US", "iphone", "03.png", 2048, 2732);
    image("en-US", "iphone", "04.png", 100, 100);
    std::ofstream(folder.file("en-US/iphone/05.png")) << "not an image";
    const std::string tablet = image("en-US", "ipad", "01.png", 2048, 2732);
    // Has the right size but is written as an image with transparency. It blocks the upload and
    // yet stays in the set's files, unlike the three bad iPhone files, whose group can't be told
    // or doesn't fit.
    writePNGHeader(folder.file("en-US/ipad/02.png"), 2048, 2732, 6);

    const ScreenshotUploadPlan result = plan();
    ASSERT_EQ(result.sets.size(), 2u);
    EXPECT_EQ(result.sets[0].id(), std::string("en-US|") + iphone);
    EXPECT_EQ(result.sets[0].files, (std::vector<std::string>{first, second, tenth}));
    EXPECT_EQ(result.sets[0].versionLocalizationID, "vl-en");
    EXPECT_EQ(result.sets[0].maxCount, 3);
    EXPECT_EQ(result.sets[1].files, (std::vector<std::string>{tablet, folder.file("en-US/ipad/02.png")}));
    // Three iPhone files and two iPad files; the blocked one with transparency is counted.
    EXPECT_EQ(result.imageCount(), 5);
    EXPECT_EQ(
        result.blockers,
        (std::vector<std::string>{
            "en-US/iphone/03.png: 2048\u00d72732 isn't a size for this device; it's in the wrong folder.",
            "en-US/iphone/04.png: Apple has no screenshot size 100\u00d7100.",
            "en-US/iphone/05.png: can't read the image.",
            "en-US/ipad/02.png: has transparency.",
        }));
    EXPECT_TRUE(result.warnings.empty());
    // Sets whose counts differ from what the group shows need no look at the library.
    EXPECT_TRUE(sent("GET").size() == 3u);
}

TEST_F(ScreenshotPlanTests, CountsAgainstTheGroupsLimitAndWarnsOfWhatItReplaces) {
    for (const char* name : {"1.png", "2.png", "3.png", "4.png"})
        image("en-US", "iphone", name);
    library.addPlacement("vl-en", iphone, "img-a");
    image("en-US", "ipad", "1.png", 2048, 2732);
    library.addPlacement("vl-en", ipad, "img-b");
    library.addPlacement("vl-en", ipad, std::nullopt);
    const ScreenshotUploadPlan result = plan();
    // Going over the limit blocks the upload but doesn't remove the set, so the warning about
    // replaced screenshots is still given beside it.
    EXPECT_EQ(result.blockers,
              std::vector<std::string>{std::string("en-US ") + iphone + ": 4 images; Apple allows 3."});
    EXPECT_EQ(
        result.warnings,
        (std::vector<std::string>{std::string("en-US ") + iphone + ": replaces 1 screenshot already there.",
                                  std::string("en-US ") + ipad + ": replaces 2 screenshots already there."}));
    ASSERT_EQ(result.sets.size(), 2u);
    // A placement without an image is kept in `replacing` and counted in the warning: the iPad
    // group's 2 are img-b and this one.
    EXPECT_EQ(result.sets[1].replacing[1].image, std::nullopt);
}

TEST_F(ScreenshotPlanTests, LanguagesNotOnTheVersionWaitUnlessTheUploadCreatesThem) {
    image("de-DE", "iphone", "1.png");
    image("de-DE", "ipad", "1.png", 2048, 2732);
    image("fr-FR", "iphone", "1.png");
    // The second list names languages the upload will create. fr-FR is in neither that list nor
    // the listing, so it only gets a warning; ja has no folder and causes no message.
    const ScreenshotUploadPlan result = plan({"fr-FR", "de-DE", "ja"}, {"de-DE"});
    EXPECT_EQ(
        result.warnings,
        std::vector<std::string>{
            "fr-FR: screenshots wait until this language exists on version 2.0; upload the listing first."});
    ASSERT_EQ(result.sets.size(), 2u);
    EXPECT_EQ(result.sets[0].id(), std::string("de-DE|") + iphone);
    EXPECT_EQ(result.sets[1].id(), std::string("de-DE|") + ipad);
    // A language still to be created has no id yet. Without one there are no placements to ask
    // for, which keeps the plan to a single request.
    EXPECT_EQ(result.sets[0].versionLocalizationID, "");
    EXPECT_EQ(sent("GET").size(), 1u); // only the reference data
}

TEST_F(ScreenshotPlanTests, AGroupShowingTheSameImagesInOrderIsUnchanged) {
    const std::string a = image("en-US", "iphone", "1.png");
    const std::string b = image("en-US", "iphone", "2.png");
    const std::string imageA = libraryCopy(a);
    // Still processing, but at 299 s under the 300 s after which an image is no longer relied on,
    // so it counts as showing the file.
    const std::string imageB = libraryCopy(b, "PROCESSING", 299);
    library.addPlacement("vl-en", iphone, imageA);
    library.addPlacement("vl-en", iphone, imageB);
    // Atomic, so that the count holds even if the review is called from several threads.
    std::atomic<int> reviews = 0;
    const auto review = [&](const std::string&, const std::string&) {
        ++reviews;
        return AppStoreConnect::ScreenshotCheck{{"Cut-off text."}, std::nullopt};
    };
    ScreenshotUploadPlan result =
        client->screenshotPlan(folder.path().string(), listing(), {"en-US"}, {"iphone"}, {}, review);
    ASSERT_EQ(result.sets.size(), 1u);
    EXPECT_TRUE(result.sets[0].unchanged);
    // An unchanged set has nothing to send, so its two files don't count.
    EXPECT_EQ(result.imageCount(), 0);
    EXPECT_TRUE(result.warnings.empty());
    EXPECT_TRUE(result.blockers.empty());
    // The review is skipped for an unchanged set: its pictures are already on the version.
    EXPECT_EQ(reviews, 0);

    // Another order is a change, and changed sets are reviewed.
    std::filesystem::rename(a, folder.file("en-US/iphone/3.png"));
    result = client->screenshotPlan(folder.path().string(), listing(), {"en-US"}, {"iphone"}, {}, review);
    EXPECT_FALSE(result.sets[0].unchanged);
    EXPECT_EQ(result.blockers, (std::vector<std::string>{"en-US/iphone/2.png: Cut-off text.",
                                                         "en-US/iphone/3.png: Cut-off text."}));

    // Files the review couldn't check are warned of, one warning per reason.
    const std::string c = image("en-US", "iphone", "4.png");
    // An empty list of problems with a reason means "not checked", which becomes a warning and not
    // a blocker. 2.png and 3.png share a reason and become one warning; 4.png has its own.
    const auto unchecked = [&](const std::string& file, const std::string&) {
        if (file == c) return AppStoreConnect::ScreenshotCheck{{}, "Can't read the image."};
        return AppStoreConnect::ScreenshotCheck{{}, "No recognition data for English."};
    };
    result = client->screenshotPlan(folder.path().string(), listing(), {"en-US"}, {"iphone"}, {}, unchecked);
    EXPECT_TRUE(result.blockers.empty());
    EXPECT_EQ(result.warnings,
              (std::vector<std::string>{
                  "en-US IPHONE_DYNAMIC_ISLAND_LARGE_PROFILE: replaces 2 screenshots already there.",
                  "en-US/iphone/2.png and 1 other screenshot weren't checked for cut-off text "
                  "or an English app screen. No recognition data for English.",
                  "en-US/iphone/4.png: this screenshot wasn't checked for cut-off text or an "
                  "English app screen. Can't read the image."}));
}

TEST_F(ScreenshotPlanTests, TheLibraryIndexTrustsOnlyThisProgramsUsableImages) {
    // A fixed time makes the ages below exact. Images created at 0 are then 1.8 billion seconds
    // old, which shows that age doesn't matter once an image is approved.
    clock.set(1'800'000'000);
    library.addImage("Lumo en-US G 1 aaaaaaaaaaaaaaaa", 10, "APPROVED", 0);
    library.addImage("Lumo en-US G 2 aaaaaaaaaaaaaaaa", 11, "PROCESSING", clock.now() - 10);
    library.addImage("Lumo en-US G 1 bbbbbbbbbbbbbbbb", 12, "PROCESSING", clock.now() - 299);
    // Two seconds older than the one before and over the 300 s limit, so it is left out.
    library.addImage("Lumo en-US G 1 cccccccccccccccc", 13, "PROCESSING", clock.now() - 301);
    library.addImage("Lumo en-US G 1 dddddddddddddddd", 14, "FAILED", clock.now());
    library.addImage("Lumo en-US G 1 eeeeeeeeeeeeeeee", 15, "AWAITING_UPLOAD", clock.now());
    // The name needs both the "Lumo" start and a hash at the end. This one lacks the first and the
    // next lacks the second.
    library.addImage("Other ffffffffffffffff", 16, "APPROVED", 0);
    library.addImage("Lumo short", 17, "APPROVED", 0);
    const LibraryImageIndex index = client->libraryImageIndex("app1", clock.now());
    ASSERT_EQ(index.size(), 2u);
    // Two images with one hash share an entry. It takes id and size from img-1, the approved one,
    // and lists both ids, so a group showing either can be recognised.
    EXPECT_EQ(index.at("aaaaaaaaaaaaaaaa"), (LibraryImageEntry{"img-1", 10, {"img-1", "img-2"}}));
    EXPECT_EQ(index.at("bbbbbbbbbbbbbbbb"), (LibraryImageEntry{"img-3", 12, {"img-3"}}));
}

TEST_F(ScreenshotPlanTests, AFailedRequestEndsThePlan) {
    image("en-US", "iphone", "1.png");
    api.on("GET", "/v1/appStoreVersionLocalizations/vl-en/placements",
           FakeAppStoreConnect::refusal(500, "X", "Down."));
    // Apple's error leaves screenshotPlan() as an exception and isn't turned into a blocker, so a
    // half-read state can't pass for a plan.
    EXPECT_EQ(errorOf([&] { plan(); }).status(), 500);
}

} // namespace
} // namespace lumo::testing
