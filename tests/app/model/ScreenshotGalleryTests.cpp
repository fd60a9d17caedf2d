// What the gallery shows of the screenshot folder: which kind, which language, how the owner picks.
#include "app/model/ScreenshotGallery.h"
#include "fakes/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace lumo;
using lumo::testing::TempFolder;

TEST(ScreenshotGallery, ListsListingLocalesAndImagesOfTheChosenDevices) {
    TempFolder folder;
    // Makes the parent folders first, since an ofstream doesn't create them and would fail without
    // a word.
    const auto touch = [&](const std::string& relative) {
        const std::filesystem::path file = folder.path() / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file.string()) << "x";
    };
    touch("fr-FR/iphone/02.png");
    // Made after 02.png and with an upper-case extension, yet expected first below: images come in
    // name order and the extension's case doesn't matter.
    touch("fr-FR/iphone/01.JPG");
    touch("fr-FR/iphone/notes.txt");
    touch("fr-FR/ipad/01.png");   // not a chosen device
    touch("notes/iphone/01.png"); // not a listing locale
    // A locale below captures/ counts as captured, not as finished, so de-DE must turn up in the
    // second list and not in the first.
    touch("captures/de-DE/iphone/a.png");
    const ScreenshotGallery gallery = ScreenshotGallery::list(folder.path().string(), {"iphone"});
    EXPECT_EQ(gallery.finishedLocales, std::vector<std::string>{"fr-FR"});
    EXPECT_EQ(gallery.capturedLocales, std::vector<std::string>{"de-DE"});
    // The first argument picks the source: false reads the finished images, true the captures. Of
    // the three files in fr-FR/iphone two remain, as notes.txt is no image.
    const auto& images = gallery.images(false, "fr-FR", "iphone");
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(std::filesystem::path(images[0].path).filename(), "01.JPG");
    EXPECT_GT(images[0].modified, 0);
    EXPECT_TRUE(gallery.images(false, "fr-FR", "ipad").empty());
    EXPECT_EQ(gallery.images(true, "de-DE", "iphone").size(), 1u);

    // A folder that doesn't exist gives an empty gallery, so callers need no check of their own
    // beforehand.
    EXPECT_TRUE(
        ScreenshotGallery::list((folder.path() / "missing").string(), {"iphone"}).finishedLocales.empty());
}

TEST(ScreenshotGallery, CapturesShowWhenAskedForOrAlone) {
    // Captures show if there are any and they were asked for or nothing is finished. Row one has
    // captures alone and shows them unasked; row four asks for them but has none, so the answer
    // stays false.
    const struct {
        std::vector<std::string> finished, captured;
        bool asked, shows;
    } cases[] = {
        {{}, {"fr-FR"}, false, true},
        {{"fr-FR"}, {"fr-FR"}, false, false},
        {{"fr-FR"}, {"fr-FR"}, true, true},
        {{"fr-FR"}, {}, true, false},
    };
    for (const auto& c : cases) {
        ScreenshotGallery gallery;
        gallery.finishedLocales = c.finished;
        gallery.capturedLocales = c.captured;
        EXPECT_EQ(gallery.showsCaptures(c.asked), c.shows)
            << c.finished.size() << c.captured.size() << c.asked;
    }
}

TEST(ScreenshotGallery, ShowsThePickedLocaleElseTheMainOneElseTheFirst) {
    const std::vector<std::string> locales{"de-DE", "en-US", "fr-FR"};
    EXPECT_EQ(ScreenshotGallery::shownLocale(locales, "fr-FR", "en-US"), "fr-FR");
    // "ja" was picked but has no folder, so the main locale is taken.
    EXPECT_EQ(ScreenshotGallery::shownLocale(locales, "ja", "en-US"), "en-US");
    // With nothing picked and a main locale that isn't in the list, the first entry is left:
    // de-DE.
    EXPECT_EQ(ScreenshotGallery::shownLocale(locales, std::nullopt, "ja"), "de-DE");
    EXPECT_EQ(ScreenshotGallery::shownLocale({}, "fr-FR", "en-US"), std::nullopt);
    using Control = ScreenshotGallery::LocaleControl;
    // One locale leaves nothing to choose. Pills are expected at both 2 and 8, and the ninth
    // locale turns them into a menu.
    EXPECT_EQ(ScreenshotGallery::localeControl(1), Control::none);
    EXPECT_EQ(ScreenshotGallery::localeControl(2), Control::pills);
    EXPECT_EQ(ScreenshotGallery::localeControl(8), Control::pills);
    EXPECT_EQ(ScreenshotGallery::localeControl(9), Control::menu);
}

TEST(ScreenshotGallery, MainLanguageSetIsTheFirstDeviceWithFinishedImages) {
    ScreenshotGallery gallery;
    // The main language has images for the iPad alone, so the search passes over "iphone", though
    // it stands first in the device list and French has an image for it.
    gallery.finished["en-US"]["ipad"] = {{"/s/en-US/ipad/01.png", 1}};
    gallery.finished["fr-FR"]["iphone"] = {{"/s/fr-FR/iphone/01.png", 1}};
    const auto set = gallery.mainLanguageSet({"iphone", "ipad"}, "en-US");
    EXPECT_EQ(set.device, "ipad");
    ASSERT_EQ(set.images.size(), 1u);
    EXPECT_EQ(set.images[0].path, "/s/en-US/ipad/01.png");
    // With "ipad" left out of the devices, en-US has nothing to offer and the result equals a
    // default MainSet.
    EXPECT_EQ(gallery.mainLanguageSet({"iphone"}, "en-US"), ScreenshotGallery::MainSet{})
        << "another language's images are no new set";
}
