/*
 * Drives the shipping of screenshots from the owner's switch to the finished upload, against a
 * scripted App Store Connect. The usual path is image() to fill the folder, loadAlpha(), then
 * shipOn(), which leaves a plan in shotPlan(); upload() sends it and the reload plans afresh.
 * sendsScreenshots() and screenshotsSettled() are not opposites: a plan with blockers is neither
 * sent nor settled. The work runs on workers, so a test calls settle() before it reads a result.
 */
#include "ScreenshotShipFixture.h"
#include "app/model/ScreenshotGallery.h"
#include "app/model/ShipModel.h"

#include <QUuid>
#include <algorithm>
#include <filesystem>
#include <fstream>

namespace lumo::testing {
namespace {

// Adds nothing to the fixture; TEST_F takes the suite's name from a class, so this suite needs one
// of its own.
class ScreenshotShipModel : public ScreenshotShipFixture {};

TEST_F(ScreenshotShipModel, ShippingPlansTheFolderAndTheUploadPlacesIt) {
    image("1.png");
    image("2.png");
    // Neither this odd spelling of en-US, nor the notes folder, nor the hidden file may add an
    // entry: localeFolders is expected to give en-US once.
    std::filesystem::create_directories(shots.path() / "EN-us");
    std::filesystem::create_directories(shots.path() / "notes");
    std::ofstream((shots.path() / ".hidden").string()) << "x";
    loadAlpha();
    EXPECT_EQ(ScreenshotGallery::localeFolders(model().ship().screenshotFolder()),
              std::vector<std::string>{"en-US"});
    EXPECT_FALSE(model().ship().shotPlan()) << "shipping is off";
    EXPECT_FALSE(model().ship().sendsScreenshots());
    // With shipping off there is nothing to wait for, so the screenshots count as settled even
    // without a plan.
    EXPECT_TRUE(model().ship().screenshotsSettled());

    shipOn();
    EXPECT_EQ(setting("shipScreenshots"), "1");
    EXPECT_FALSE(model().ship().shotPlanLoading());
    // Both images belong to one locale and one device, which makes one set of two files.
    ASSERT_EQ(model().ship().shotPlan()->sets.size(), 1u);
    EXPECT_EQ(model().ship().shotPlan()->sets[0].files.size(), 2u);
    EXPECT_TRUE(model().ship().sendsScreenshots());
    EXPECT_FALSE(model().ship().screenshotsSettled());

    // No text edits: the run sends only the screenshots.
    model().ship().upload();
    settle();
    EXPECT_EQ(
        model().message(),
        "Uploaded 0 changes. Placed 2 screenshots. Submit the version for review in App Store Connect when "
        "it's ready.");
    // Asks the fake library what the version shows, so the test doesn't rest on the message alone.
    EXPECT_EQ(library.shown("vl-en", iphone).size(), 2u);
    EXPECT_FALSE(model().busy());
    EXPECT_FALSE(model().ship().shotRun());
    // The reload plans again: the version shows the folder, nothing is left to send.
    ASSERT_TRUE(model().ship().shotPlan());
    // The set stays in the plan and is marked unchanged instead of being dropped. That mark is why
    // nothing is sent and the screenshots are settled.
    EXPECT_TRUE(model().ship().shotPlan()->sets[0].unchanged);
    EXPECT_FALSE(model().ship().sendsScreenshots());
    EXPECT_TRUE(model().ship().screenshotsSettled());
}

TEST_F(ScreenshotShipModel, ImagesTheReviewCouldNotReadAreWarnedOf) {
    image("1.png"); // a PNG header over no pixels: its size reads, its image doesn't
    image("2.png");
    loadAlpha();
    shipOn();
    // An image that can't be checked is a warning and doesn't block the upload.
    EXPECT_TRUE(model().ship().shotPlan()->blockers.empty());
    // Without the language's recognition data both share one warning; with it, each names its file.
    std::string warned;
    // Holds for both wordings: each warning must contain the shared sentence, and the joined text
    // is then searched for the file names.
    for (const std::string& warning : model().ship().shotPlan()->warnings) {
        EXPECT_NE(warning.find("checked for cut-off text or an English app screen. "), std::string::npos)
            << warning;
        warned += warning + "\n";
    }
    // The first file is named in either case. The second is named in its own warning or counted as
    // " and 1 other " in the shared one.
    EXPECT_TRUE(warned.starts_with("en-US/iphone/1.png")) << warned;
    EXPECT_TRUE(warned.find("en-US/iphone/2.png") != std::string::npos ||
                warned.find(" and 1 other ") != std::string::npos)
        << warned;
}

// A skipped locale takes away its own blockers only: its code then "/" or a blank, never a longer
// code it begins.
TEST(ScreenshotShipPlan, ASkippedLocaleTakesOnlyItsOwnBlockers) {
    // "en-US" is followed by "/" in the first blocker and by a blank in the second, so both go. In
    // "en-USA" an "A" follows and in "zh-Hans-CN" a hyphen, so neither skipped code matches there.
    ScreenshotUploadPlan plan;
    plan.blockers = {"en-US/iphone/1.png: has transparency.", "en-US needs screenshots for iphone.",
                     "en-USA/iphone/1.png: has transparency.", "en-GB/iphone/1.png: has transparency.",
                     "zh-Hans-CN/ipad/1.png: can't read the image."};
    const auto narrowed = ShipModel::narrowedShotPlan(plan, {"en-US", "zh-Hans"});
    ASSERT_TRUE(narrowed);
    EXPECT_EQ(narrowed->blockers,
              (std::vector<std::string>{"en-USA/iphone/1.png: has transparency.",
                                        "en-GB/iphone/1.png: has transparency.",
                                        "zh-Hans-CN/ipad/1.png: can't read the image."}));
}

TEST_F(ScreenshotShipModel, SkippedLocalesLeaveThePlanAndNothingIsSent) {
    image("1.png", 1000); // a size no device takes: a blocker of en-US
    loadAlpha();
    shipOn();
    ASSERT_FALSE(model().ship().shotPlan()->blockers.empty());
    // A blocker holds back the sending, and the screenshots stay unsettled until the owner mends
    // the image or skips the locale.
    EXPECT_FALSE(model().ship().sendsScreenshots());
    EXPECT_FALSE(model().ship().screenshotsSettled());

    // The second argument says whether the locale ships: false adds it to the skipped ones, true
    // takes it off again.
    model().ship().setShotSkipped("en-US", false);
    settle();
    EXPECT_EQ(setting("shipScreenshotsSkipped"), "en-US");
    // effectiveShotPlan() is the plan less the skipped locales. With en-US skipped, no set and no
    // blocker remains, and that settles the screenshots.
    const std::optional<ScreenshotUploadPlan> narrowed = model().ship().effectiveShotPlan();
    ASSERT_TRUE(narrowed);
    EXPECT_TRUE(narrowed->sets.empty());
    EXPECT_TRUE(narrowed->blockers.empty());
    EXPECT_FALSE(model().ship().sendsScreenshots());
    EXPECT_TRUE(model().ship().screenshotsSettled());

    // No edits and no screenshots to send: the run refuses without a word.
    const std::size_t before = api.requests().size();
    model().ship().upload();
    settle();
    EXPECT_FALSE(model().message());
    // An equal count shows that the run stopped before it asked the server for anything.
    EXPECT_EQ(api.requests().size(), before);

    model().ship().setShotSkipped("fr-FR", true); // never skipped: the setting is written again
    settle();
    EXPECT_EQ(setting("shipScreenshotsSkipped"), "en-US");
    model().ship().setShotSkipped("en-US", true);
    settle();
    // Once the last locale is taken off the list, the setting is gone, not stored as an empty
    // text.
    EXPECT_FALSE(setting("shipScreenshotsSkipped"));
    // Skipping doesn't lose the blockers: they are back as soon as the locale ships again.
    EXPECT_FALSE(model().ship().effectiveShotPlan()->blockers.empty());

    model().ship().setShipScreenshots(false);
    settle();
    EXPECT_FALSE(setting("shipScreenshots"));
    EXPECT_FALSE(model().ship().shotPlan());
    EXPECT_FALSE(model().ship().shotPlanError());
}

TEST_F(ScreenshotShipModel, AFailedPlanLeavesItsErrorAndNoOlderPlan) {
    image("1.png");
    loadAlpha();
    shipOn();
    // Replaces the answer for the reference data after shipOn() has made a good plan, so the next
    // planning fails with an older plan at hand.
    api.on("GET", "/v1/appAssetLibraryRefData",
           FakeAppStoreConnect::refusal(403, "FORBIDDEN_ERROR", "Reference data is closed to this key."));
    model().ship().refreshShotPlan();
    // The flag is up as soon as the call returns, before a worker has answered.
    EXPECT_TRUE(model().ship().shotPlanLoading());
    settle();
    EXPECT_FALSE(model().ship().shotPlanLoading());
    EXPECT_FALSE(model().ship().shotPlan()) << "the plan made before the failure is gone";
    ASSERT_TRUE(model().ship().shotPlanError());
    EXPECT_NE(model().ship().shotPlanError()->find("Reference data is closed to this key."), std::string::npos)
        << *model().ship().shotPlanError();
    EXPECT_FALSE(model().ship().sendsScreenshots());
    // A failed plan leaves it unknown what there is to send, so the screenshots are neither sent
    // nor settled.
    EXPECT_FALSE(model().ship().screenshotsSettled());

    // Switching off also clears the error, or it would outlive the feature it speaks of.
    model().ship().setShipScreenshots(false);
    settle();
    EXPECT_FALSE(model().ship().shotPlanError());
}

TEST_F(ScreenshotShipModel, OnlyTheCurrentRunReportsItsProgress) {
    image("1.png");
    image("2.png");
    loadAlpha();
    shipOn();
    std::vector<std::string> shown;
    std::optional<QUuid> run;
    // The busy text and the run's ID are gone once the run ends, so both are noted down while the
    // changes are signalled.
    QObject::connect(&model(), &AppModel::changed, &model(), [&](AppModel::Field field) {
        if (field == AppModel::Field::busy && model().busy()) shown.push_back(*model().busy());
        if (field == AppModel::Field::shotRun && model().ship().shotRun()) run = model().ship().shotRun();
    });
    model().ship().upload();
    settle();
    ASSERT_TRUE(run);
    for (const char* text :
         {"en-US: uploading screenshot 1 of 2\u2026", "en-US: uploading screenshot 2 of 2\u2026"})
        EXPECT_NE(std::find(shown.begin(), shown.end(), text), shown.end()) << text;
    EXPECT_FALSE(model().ship().shotRun());
    EXPECT_FALSE(model().busy());

    // A report of the finished run arriving late, or of a run that was never started, shows nothing.
    model().ship().progressNote("en-US: uploading screenshot 2 of 2\u2026", *run);
    model().ship().progressNote("Waiting for Apple to process 2 screenshots\u2026", QUuid::createUuid());
    settle();
    EXPECT_FALSE(model().busy());
}

// The writes of quick switches wait behind busy workers, yet land in the order they were made.
TEST_F(ScreenshotShipModel, QuickSwitchesAreStoredInTheOrderTheOwnerMadeThem) {
    model().setSelectedAppID("a");
    settle();
    // Whether writes overtake each other depends on the timing of threads, so a single round could
    // pass by luck.
    for (int round = 0; round < 12; ++round) {
        // Held before the first switch, so that all five writes are waiting when the workers are
        // let go.
        holdWorkers();
        model().ship().setShipScreenshots(true);
        model().ship().setShipScreenshots(false);
        // The skipped list grows to de-DE, then to de-DE and fr-FR, and the last switch takes
        // de-DE off again. In any other order of writes something other than fr-FR could remain.
        model().ship().setShotSkipped("de-DE", false);
        model().ship().setShotSkipped("fr-FR", false);
        model().ship().setShotSkipped("de-DE", true);
        release();
        settle();
        EXPECT_FALSE(setting("shipScreenshots")) << "round " << round;
        EXPECT_EQ(setting("shipScreenshotsSkipped"), std::string("fr-FR")) << "round " << round;
        // Empties the list again, so that each round starts from the same state.
        model().ship().setShotSkipped("fr-FR", true);
        settle();
        ASSERT_FALSE(setting("shipScreenshotsSkipped"));
    }
}

} // namespace
} // namespace lumo::testing
