// The screenshots step's own state over a real store and a temporary screenshot folder: the
// owner's choices, the folder check, the workflow, the words and the look approval.
#include "ModelFixture.h"
#include "app/model/screenshots/ScreenshotsScreenModel.h"
#include "fakes/ImageFixtures.h"
#include "screenshots/ScreenshotCopy.h"
#include "screenshots/StyleApproval.h"

#include <QTest>
#include <filesystem>

namespace lumo::testing {
namespace {

// Sets up one tracked app whose screenshot folder setting points to a temporary folder, so a test
// decides what the folder check finds by calling image() before or after it opens the screen.
// Workers can be held and released to catch the states in between.
class ScreenshotsScreenModelTest : public ModelFixture {
protected:
    ScreenshotsScreenModelTest() {
        app = addApp("a", "Alpha");
        server->setAppSetting("a", "screenshotFolder", shots.path().string(), schedule.now());
    }
    // Settles after selecting the app but not after making the screen, so the caller gets it with
    // its first reads still under way. Tests that need the results call settle() themselves.
    std::unique_ptr<ScreenshotsScreenModel> open() {
        model().setSelectedAppID("a");
        settle();
        auto screen = std::make_unique<ScreenshotsScreenModel>(model(), app);
        return screen;
    }
    // Puts the image under locale/device, the layout in which the gallery finds it. Directories
    // that already exist are fine, so it can be called again for the same set.
    void image(const std::string& locale, const std::string& device, const std::string& name) {
        const std::filesystem::path dir = shots.path() / locale / device;
        std::filesystem::create_directories(dir);
        writePNGHeader((dir / name).string(), 1290, 2796);
    }
    // Reads the store, not the screen, to show what was really saved; nullopt means that the
    // setting was never written.
    std::optional<std::string> setting(const std::string& key) { return server->appSetting("a", key); }

    TrackedApp app;
    TempFolder shots;
};

TEST_F(ScreenshotsScreenModelTest, StoredChoicesArriveAndEveryChoiceIsSavedInCatalogOrder) {
    // Stored with ipad first on purpose: the screen must bring the list into catalog order, iphone
    // before ipad.
    server->setAppSetting("a", "screenshotDevices", "ipad,iphone", schedule.now());
    server->setAppSetting("a", "screenshotTemplate", "duo", schedule.now());
    auto screen = open();
    EXPECT_FALSE(screen->loaded());
    // Until the stored choices arrive the screen shows its defaults, iphone and framed.
    EXPECT_EQ(screen->deviceIDs(), std::vector<std::string>{"iphone"});
    EXPECT_EQ(screen->templateID(), "framed");
    settle();
    ASSERT_TRUE(screen->loaded());
    EXPECT_EQ(screen->deviceIDs(), (std::vector<std::string>{"iphone", "ipad"}));
    EXPECT_EQ(screen->templateID(), "duo");

    // The list goes from iphone, ipad to iphone, ipad, mac and then to ipad, mac, which is what
    // the store holds afterwards.
    screen->setDevice("mac", true);
    screen->setDevice("iphone", false);
    settle();
    EXPECT_EQ(setting("screenshotDevices"), "ipad,mac");
    EXPECT_EQ(setting("screenshotTemplate"), "duo");

    // The last chosen device stays on; the choices are saved again unchanged.
    screen->setDevice("ipad", false);
    // With ipad gone, mac is the last device left, so this call changes nothing.
    screen->setDevice("mac", false);
    EXPECT_EQ(screen->deviceIDs(), std::vector<std::string>{"mac"});
    screen->setTemplate("panorama");
    settle();
    EXPECT_EQ(setting("screenshotDevices"), "mac");
    EXPECT_EQ(setting("screenshotTemplate"), "panorama");
}

TEST_F(ScreenshotsScreenModelTest, AChoiceMadeBeforeTheStoredOnesArriveIsNotSavedOverThem) {
    server->setAppSetting("a", "screenshotDevices", "ipad,mac", schedule.now());
    server->setAppSetting("a", "screenshotTemplate", "duo", schedule.now());
    model().setSelectedAppID("a");
    settle();
    // The workers must be held before the screen is made, since making it starts the read. The two
    // choices below then surely come before the stored ones.
    holdWorkers();
    ScreenshotsScreenModel screen(model(), app);
    screen.setDevice("watch", true);
    screen.setTemplate("panorama");
    release();
    settle();
    EXPECT_TRUE(screen.loaded());
    EXPECT_EQ(screen.deviceIDs(), (std::vector<std::string>{"ipad", "mac"}))
        << "the stored choices replace it";
    EXPECT_EQ(screen.templateID(), "duo");
    EXPECT_EQ(setting("screenshotDevices"), "ipad,mac");
    EXPECT_EQ(setting("screenshotTemplate"), "duo");

    // Once they are read, a choice is saved.
    screen.setDevice("iphone", true);
    settle();
    // Added last but saved first, because the list follows the catalog and not the order of the
    // clicks.
    EXPECT_EQ(setting("screenshotDevices"), "iphone,ipad,mac");
}

TEST_F(ScreenshotsScreenModelTest, ChecksTheFolderAndBuildsTheWorkflowOffTheGuiThread) {
    image("en-US", "iphone", "01.png");
    image("en-US", "iphone", "02.png");
    auto screen = open();
    // Nothing has settled since the screen was made, so the check is still running and there is no
    // workflow to show.
    EXPECT_TRUE(screen->checking());
    EXPECT_FALSE(screen->flow());
    settle();
    EXPECT_FALSE(screen->checking());
    ASSERT_TRUE(screen->report());
    EXPECT_EQ(screen->report()->folder, shots.path().string());
    ASSERT_TRUE(screen->flow());
    EXPECT_FALSE(screen->flow()->steps.empty());
    EXPECT_FALSE(screen->flowError());

    // A refresh shows no workflow until the new one is built.
    screen->refresh();
    EXPECT_FALSE(screen->flow());
    settle();
    EXPECT_TRUE(screen->flow());
}

// Counts none while the gallery hasn't been read, so a test can poll it from the start.
size_t galleryImageCount(const ScreenshotsScreenModel& screen, const std::string& locale) {
    return screen.gallery() ? screen.gallery()->images(false, locale, "iphone").size() : 0;
}

TEST_F(ScreenshotsScreenModelTest, RefreshReadsTheFolderAgainAndListsTheGallery) {
    image("en-US", "iphone", "01.png");
    auto screen = open();
    settle();
    ASSERT_EQ(galleryImageCount(*screen, "en-US"), 1u);

    image("en-US", "iphone", "02.png");
    // Holds only the long work, which includes building the workflow. Listing the folder still
    // gets through, so the second image can show while flow() stays empty until the release.
    holdLongWorkers();
    screen->refresh();
    EXPECT_TRUE(QTest::qWaitFor([&] { return galleryImageCount(*screen, "en-US") == 2; }))
        << "an image added since the check shows, without waiting for the workflow";
    EXPECT_FALSE(screen->flow());
    release();
    settle();
    EXPECT_TRUE(screen->flow());

    // The folder moved: a refresh follows it without a folder check.
    TempFolder moved;
    const std::filesystem::path there = moved.path() / "de-DE" / "iphone";
    std::filesystem::create_directories(there);
    writePNGHeader((there / "01.png").string(), 1290, 2796);
    // Changes the setting in the store without telling the screen; refresh() has to read it again.
    server->setAppSetting("a", "screenshotFolder", moved.path().string(), schedule.now());
    screen->refresh();
    settle();
    EXPECT_EQ(screen->folder(), moved.path().string());
    EXPECT_EQ(screen->brief().folder, moved.path().string());
    ASSERT_TRUE(screen->gallery());
    // Only the new folder's language is left; the en-US images of the old one must not linger.
    EXPECT_EQ(screen->gallery()->finishedLocales, std::vector<std::string>{"de-DE"});
    ASSERT_TRUE(screen->flow());
    EXPECT_EQ(screen->flow()->finished, moved.path().string());
}

TEST_F(ScreenshotsScreenModelTest, ANewRevisionListsTheGalleryAgainOnlyWhenItChanged) {
    auto screen = open();
    settle();
    int galleryChanges = 0;
    // Connected after the first settle, so the gallery's first listing isn't counted, only later
    // changes.
    QObject::connect(screen.get(), &ScreenshotsScreenModel::changed, [&](ScreenshotsScreenModel::Part part) {
        if (part == ScreenshotsScreenModel::Part::gallery) ++galleryChanges;
    });
    model().noteStoreChanged();
    settle();
    EXPECT_EQ(galleryChanges, 0) << "an unchanged folder leaves the gallery as it is";

    image("fr-FR", "iphone", "01.png"); // an agent rendered an image
    model().noteStoreChanged();
    settle();
    // One new image brings one change signal; more would mean that the gallery is announced again
    // without a difference.
    EXPECT_EQ(galleryChanges, 1);
    EXPECT_EQ(galleryImageCount(*screen, "fr-FR"), 1u);
}

TEST_F(ScreenshotsScreenModelTest, ARetryAfterAFailedBuildShowsProgressNotTheOldError) {
    auto screen = open();
    settle();
    // Takes away a table that the workflow's build reads, so the rebuild fails.
    exec("ALTER TABLE reviews RENAME TO reviews_gone;");
    screen->refresh();
    settle();
    EXPECT_FALSE(screen->flow());
    ASSERT_TRUE(screen->flowError());

    holdLongWorkers();
    screen->refresh();
    EXPECT_FALSE(screen->flow());
    EXPECT_FALSE(screen->flowError()) << "the rebuild under way is not the failure it retries";
    // The table comes back while the retry is still held, so the retry finds it once released and
    // can succeed.
    exec("ALTER TABLE reviews_gone RENAME TO reviews;");
    release();
    settle();
    EXPECT_TRUE(screen->flow());
    EXPECT_FALSE(screen->flowError());
}

TEST_F(ScreenshotsScreenModelTest, ANewRevisionReloadsOnlyTheWords) {
    auto screen = open();
    settle();
    ASSERT_TRUE(screen->flow());
    ASSERT_TRUE(screen->words());
    EXPECT_TRUE(screen->words()->sets.empty());

    ScreenshotCopy copy;
    auto& set = copy.sets["en-US"];
    set.locale = "en-US";
    set.author = "claude";
    // The line break is there to show that the headline comes back from the store unchanged.
    set.items.emplace_back().headline = "Plan\nyour day";
    ScreenshotCopy::save(copy, "a", *server, schedule.now());
    // Compared before the next settle, because a refresh would already have emptied the workflow
    // at that point.
    const auto flowBefore = screen->flow();
    model().noteStoreChanged();
    EXPECT_EQ(screen->flow(), flowBefore) << "the workflow stays while the words reload";
    settle();
    ASSERT_TRUE(screen->words());
    ASSERT_EQ(screen->words()->sets.count("en-US"), 1u);
    EXPECT_EQ(screen->words()->sets.at("en-US").items[0].headline, "Plan\nyour day");
}

TEST_F(ScreenshotsScreenModelTest, ApprovingTheLookRecordsTheMainLanguagesImages) {
    image("en-US", "iphone", "01.png");
    // The extension in capitals must count too. Of the three images two are recorded: those of
    // en-US, while the one in fr-FR stays out.
    image("en-US", "iphone", "02.PNG");
    image("fr-FR", "iphone", "01.png");
    auto screen = open();
    settle();
    screen->approveLook();
    settle();
    const auto approval = StyleApproval::load("a", *server);
    ASSERT_TRUE(approval);
    EXPECT_EQ(approval->locale, "en-US");
    EXPECT_EQ(approval->files.size(), 2u);
    EXPECT_TRUE(screen->flow()) << "the workflow is built again after the approval";
}

TEST_F(ScreenshotsScreenModelTest, ShowingTheFolderMakesANewOnePrivate) {
    // Neither the folder nor its parent exists yet, so opening it has to create both levels.
    const std::string missing = (shots.path() / "new" / "Screenshots").string();
    server->setAppSetting("a", "screenshotFolder", missing, schedule.now());
    auto screen = open();
    settle();
    QString shown;
    // Connected before the call, so the signal can't be missed whenever it comes.
    QObject::connect(screen.get(), &ScreenshotsScreenModel::folderReady,
                     [&](const QString& path) { shown = path; });
    screen->openFolder();
    settle();
    EXPECT_EQ(shown.toStdString(), missing);
    const auto permissions = std::filesystem::status(missing).permissions();
    // Masking with all keeps the read, write and execute bits of owner, group and others. What
    // remains must be the owner's three and nothing else, 0700.
    EXPECT_EQ(permissions & std::filesystem::perms::all, std::filesystem::perms::owner_all);
}

// A choice waits for the stored ones; when the screen goes first, their arrival saves nothing and
// the next screen starts from what the store holds.
TEST_F(ScreenshotsScreenModelTest, ResultsArrivingAfterTheScreenWentAreDropped) {
    server->setAppSetting("a", "screenshotDevices", "ipad", schedule.now());
    model().setSelectedAppID("a");
    settle();
    holdWorkers();
    auto screen = std::make_unique<ScreenshotsScreenModel>(model(), app);
    // The choice is made while the stored ones are held back, so it is still unsaved when the
    // screen is destroyed on the next line.
    screen->setTemplate("duo");
    screen.reset();
    // The held read finishes only now, with the screen gone; its result must neither touch the
    // screen nor save "duo".
    release();
    settle();
    // No template was stored at the start, so any value here could only come from the dropped
    // choice.
    EXPECT_FALSE(setting("screenshotTemplate"));
    EXPECT_EQ(setting("screenshotDevices"), "ipad");

    auto again = open();
    settle();
    ASSERT_TRUE(again->loaded());
    EXPECT_EQ(again->deviceIDs(), std::vector<std::string>{"ipad"});
    // The default, since no template was ever saved.
    EXPECT_EQ(again->templateID(), "framed");
}

} // namespace
} // namespace lumo::testing
