/*
 * Runs the model's screenshot shipping against a temporary folder and a fake asset library, from
 * choosing a folder to the finished upload. A test writes its images first, then loadAlpha selects
 * the app with that folder, and shipOn switches shipping on and waits for a plan. The tests then
 * read the plan, the stored settings and the library to see what was sent, skipped or dropped.
 */
#include "ListingFixture.h"
#include "fakes/FakeAssetLibrary.h"
#include "fakes/ImageFixtures.h"

#include <filesystem>
#include <fstream>

namespace lumo::testing {
namespace {

// Alpha with its screenshot folder and the asset library of its editable version (English "vl-en"
// on App Store Connect).
class ScreenshotShipModel : public ListingModel {
protected:
    static constexpr const char* iphone = "IPHONE_DYNAMIC_ISLAND_LARGE_PROFILE";

    ScreenshotShipModel() { library.localization("vl-en"); }

    void loadAlpha() {
        connect();
        scriptAlphaListing();
        // Stored before the app is selected, so the folder is already there when the selection
        // loads the app's settings.
        server->setAppSetting("a", "screenshotFolder", shots.path().string(), schedule.now());
        model().setSelectedAppID("a");
        settle();
        ASSERT_TRUE(model().listing());
        ASSERT_EQ(model().screenshotFolder(), shots.path().string());
    }
    void shipOn() {
        model().setShipScreenshots(true);
        settle();
        ASSERT_TRUE(model().shotPlan());
    }
    // The default 1290 by 2796 is the size the fake library lists for this set; another width
    // makes the image a blocker.
    void image(const std::string& name, uint32_t width = 1290) {
        const std::filesystem::path dir = shots.path() / "en-US" / "iphone";
        std::filesystem::create_directories(dir);
        writePNGHeader((dir / name).string(), width, 2796);
        // The name is appended after the header so that images of one size still differ in their
        // bytes.
        std::ofstream((dir / name).string(), std::ios::binary | std::ios::app) << name;
    }
    std::optional<std::string> setting(const std::string& key) { return server->appSetting("a", key); }

    TempFolder shots;
    FakeAssetLibrary library{api, "9001", schedule, {{iphone, 1290, 2796, 10}}};
};

TEST_F(ScreenshotShipModel, ShippingPlansTheFolderAndTheUploadPlacesIt) {
    image("1.png");
    image("2.png");
    // Neither a folder that differs from the locale in case, nor one with another name, nor a
    // hidden file may add a locale.
    std::filesystem::create_directories(shots.path() / "EN-us");
    std::filesystem::create_directories(shots.path() / "notes");
    std::ofstream((shots.path() / ".hidden").string()) << "x";
    loadAlpha();
    EXPECT_EQ(model().screenshotLocales(), std::vector<std::string>{"en-US"});
    EXPECT_FALSE(model().shotPlan()) << "shipping is off";
    EXPECT_FALSE(model().sendsScreenshots());
    EXPECT_TRUE(model().screenshotsSettled());

    shipOn();
    EXPECT_EQ(setting("shipScreenshots"), "1");
    EXPECT_FALSE(model().shotPlanLoading());
    // Both images belong to one locale and one device, so they form a single set of two files.
    ASSERT_EQ(model().shotPlan()->sets.size(), 1u);
    EXPECT_EQ(model().shotPlan()->sets[0].files.size(), 2u);
    EXPECT_TRUE(model().sendsScreenshots());
    EXPECT_FALSE(model().screenshotsSettled());

    // No text edits: the run sends only the screenshots.
    model().upload();
    settle();
    EXPECT_EQ(model().message(),
              "Uploaded 0 changes. Placed 2 screenshots. Submit the version for review in App Store Connect when "
              "it's ready.");
    EXPECT_EQ(library.shown("vl-en", iphone).size(), 2u);
    EXPECT_FALSE(model().busy());
    EXPECT_FALSE(model().shotRun());
    // The reload plans again: the version shows the folder, nothing is left to send.
    ASSERT_TRUE(model().shotPlan());
    // An unchanged set stays in the plan but no longer counts as something to send.
    EXPECT_TRUE(model().shotPlan()->sets[0].unchanged);
    EXPECT_FALSE(model().sendsScreenshots());
    EXPECT_TRUE(model().screenshotsSettled());
}

TEST_F(ScreenshotShipModel, SkippedLocalesLeaveThePlanAndNothingIsSent) {
    image("1.png", 1000); // a size no device takes: a blocker of en-US
    loadAlpha();
    shipOn();
    ASSERT_FALSE(model().shotPlan()->blockers.empty());
    // A blocked plan is neither sendable nor settled, so the two answers are not opposites.
    EXPECT_FALSE(model().sendsScreenshots());
    EXPECT_FALSE(model().screenshotsSettled());

    // The flag says whether the locale ships: false adds it to the skipped setting, true takes it
    // out.
    model().setShotSkipped("en-US", false);
    settle();
    EXPECT_EQ(setting("shipScreenshotsSkipped"), "en-US");
    // The effective plan is the one without the skipped locales, so the blocker of en-US goes with
    // its set.
    const std::optional<ScreenshotUploadPlan> narrowed = model().effectiveShotPlan();
    ASSERT_TRUE(narrowed);
    EXPECT_TRUE(narrowed->sets.empty());
    EXPECT_TRUE(narrowed->blockers.empty());
    EXPECT_FALSE(model().sendsScreenshots());
    EXPECT_TRUE(model().screenshotsSettled());

    // No edits and no screenshots to send: the run refuses without a word.
    const std::size_t before = api.requests().size();
    model().upload();
    settle();
    EXPECT_FALSE(model().message());
    EXPECT_EQ(api.requests().size(), before);

    model().setShotSkipped("fr-FR", true); // never skipped: the setting is written again
    settle();
    EXPECT_EQ(setting("shipScreenshotsSkipped"), "en-US");
    model().setShotSkipped("en-US", true);
    settle();
    // With no locale left to skip, the setting is removed and not stored as an empty text.
    EXPECT_FALSE(setting("shipScreenshotsSkipped"));
    EXPECT_FALSE(model().effectiveShotPlan()->blockers.empty());

    model().setShipScreenshots(false);
    settle();
    EXPECT_FALSE(setting("shipScreenshots"));
    EXPECT_FALSE(model().shotPlan());
    EXPECT_FALSE(model().shotPlanError());
}

TEST_F(ScreenshotShipModel, APlanForAnAppTheOwnerLeftIsDropped) {
    image("1.png");
    loadAlpha();
    shipOn();
    // Held workers keep the new plan unfinished until "b" is selected, so its result arrives for
    // an app that is no longer shown. Without the hold it could finish before the switch.
    holdWorkers();
    model().refreshShotPlan();
    EXPECT_TRUE(model().shotPlanLoading());
    model().setSelectedAppID("b");
    release();
    settle();
    EXPECT_FALSE(model().shotPlan());
    EXPECT_FALSE(model().shotPlanLoading());
}

} // namespace
} // namespace lumo::testing
