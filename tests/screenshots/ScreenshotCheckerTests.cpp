/*
 * Checks finished screenshots, stored as locale/device folders, against a catalog of devices and
 * the sizes each accepts. The tests go from the parts to the whole: first the lookup of a device,
 * then what an image's header tells, then the folder check that uses both. That check sorts its
 * findings into sets with their own problems, expected sets that are missing, and problems of the
 * folder as a whole. Readiness follows from these. The images are written by helpers at chosen
 * sizes, in a temporary folder that each test makes anew.
 */
#include "fakes/ImageFixtures.h"
#include "fakes/TempFolder.h"
#include "screenshots/ScreenshotChecker.h"
#include "screenshots/ScreenshotDevice.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace lumo {
namespace {

namespace fs = std::filesystem;
using testing::writeJPEGHeader;
using testing::writePNGHeader;

TEST(ScreenshotDevice, CatalogLookupsAndSizes) {
    // Ids match exactly: neither case nor surrounding spaces are forgiven, and an id that isn't
    // found gives a null pointer.
    EXPECT_EQ(ScreenshotDevice::find("iPhone"), nullptr);
    EXPECT_EQ(ScreenshotDevice::find(" iphone"), nullptr);
    // Ends the test on null, because the lines below dereference the result.
    ASSERT_NE(ScreenshotDevice::find("iphone"), nullptr);
    EXPECT_EQ(ScreenshotDevice::find("iphone")->label, "iPhone");
    EXPECT_TRUE(ScreenshotDevice::find("iphone")->accepts(1179, 2556));
    EXPECT_FALSE(ScreenshotDevice::find("iphone-large")->accepts(1179, 2556));
    // Width and height aren't interchangeable. Landscape images belong to a device of their own,
    // such as iphone-landscape.
    EXPECT_FALSE(ScreenshotDevice::find("iphone")->accepts(2556, 1179));
    EXPECT_EQ(ScreenshotDevice::find("mac")->mainSize(), (ScreenshotDevice::Size{2880, 1800}));
    EXPECT_EQ(ScreenshotDevice::find("watch")->mainSize(), (ScreenshotDevice::Size{422, 514}));
    EXPECT_EQ(
        ScreenshotDevice::coreIDs(),
        (std::vector<std::string>{"iphone", "iphone-landscape", "watch", "iphone-duo-closed",
                                  "iphone-duo-open-portrait", "iphone-duo-open", "ipad", "ipad-landscape"}));
    const auto json = ScreenshotDevice::find("iphone")->toJSON();
    EXPECT_EQ(json["sizes"], nlohmann::json::parse("[[1206,2622],[1179,2556]]"));
    EXPECT_EQ(ScreenshotDevice::fromJSON(json), *ScreenshotDevice::find("iphone"));
    auto withoutCore = json;
    // A device without "core" is refused rather than read with a default.
    withoutCore.erase("core");
    EXPECT_ANY_THROW(ScreenshotDevice::fromJSON(withoutCore));
}

TEST(ScreenshotChecker, ImageNamesAndHeaders) {
    EXPECT_TRUE(ScreenshotChecker::isImageName("01.PNG"));
    EXPECT_TRUE(ScreenshotChecker::isImageName("a.Jpeg"));
    EXPECT_FALSE(ScreenshotChecker::isImageName("a.heic"));
    // The name needs a real extension; "png" alone is just a name.
    EXPECT_FALSE(ScreenshotChecker::isImageName("png"));

    testing::TempFolder temp;
    writePNGHeader(temp.file("rgb.png"), 1206, 2622);
    // In a PNG, colour type 6 carries an alpha channel. Type 2 has none, but a tRNS chunk makes
    // such an image transparent as well, so both must be reported that way.
    writePNGHeader(temp.file("rgba.png"), 10, 20, 6);
    writePNGHeader(temp.file("trns.png"), 10, 20, 2, true);
    // A well-formed header doesn't suffice: a side this long is refused, for PNG and JPEG alike.
    writePNGHeader(temp.file("huge.png"), 20001, 10);
    writeJPEGHeader(temp.file("photo.jpg"), 1290, 2796);
    writeJPEGHeader(temp.file("huge.jpg"), 30000, 10);
    std::ofstream(temp.file("text.png")) << "not an image";
    EXPECT_EQ(ScreenshotChecker::imageInfo(temp.file("rgb.png")), (ImageInfo{1206, 2622, false}));
    EXPECT_EQ(ScreenshotChecker::imageInfo(temp.file("rgba.png")), (ImageInfo{10, 20, true}));
    EXPECT_EQ(ScreenshotChecker::imageInfo(temp.file("trns.png")), (ImageInfo{10, 20, true}));
    EXPECT_EQ(ScreenshotChecker::imageInfo(temp.file("photo.jpg")), (ImageInfo{1290, 2796, false}));
    EXPECT_FALSE(ScreenshotChecker::imageInfo(temp.file("huge.png")));
    EXPECT_FALSE(ScreenshotChecker::imageInfo(temp.file("huge.jpg")));
    EXPECT_FALSE(ScreenshotChecker::imageInfo(temp.file("text.png")));
    EXPECT_FALSE(ScreenshotChecker::imageInfo(temp.file("absent.png")));
    // A folder gives no information, just like an absent file; neither throws.
    EXPECT_FALSE(ScreenshotChecker::imageInfo(temp.path().string()));
}

// An absent folder is no error but a report in which all four combinations are missing, in the
// order of the arguments. The trailing slash is dropped from the reported path.
TEST(ScreenshotChecker, MissingFolderMakesEveryExpectedSetMissing) {
    const auto report =
        ScreenshotChecker::check("/nonexistent/shots/", {"en-US", "de-DE"}, {"iphone", "ipad"});
    EXPECT_EQ(report.folder, "/nonexistent/shots");
    EXPECT_EQ(report.missing,
              (std::vector<std::string>{"en-US/iphone", "en-US/ipad", "de-DE/iphone", "de-DE/ipad"}));
    EXPECT_TRUE(report.sets.empty());
    EXPECT_FALSE(report.ready());
}

class ScreenshotFolderCheck : public ::testing::Test {
protected:
    // Makes the folder of one set and returns its path without a trailing slash, which is why the
    // names appended to it begin with one.
    std::string set(const std::string& locale, const std::string& device) {
        const auto folder = temp.path() / locale / device;
        fs::create_directories(folder);
        return folder.string();
    }
    void pngs(const std::string& folder, int count, uint32_t width, uint32_t height) {
        for (int i = 1; i <= count; ++i) {
            // Room for the slash, up to ten digits, ".png" and the closing zero: 1 + 10 + 4 + 1 =
            // 16.
            char name[16];
            std::snprintf(name, sizeof name, "/%02d.png", i);
            writePNGHeader(folder + name, width, height);
        }
    }
    testing::TempFolder temp;
};

TEST_F(ScreenshotFolderCheck, ReportsEachProblemInOrder) {
    const auto iphone = set("en-US", "iphone");
    // Wrong in two ways, size and transparency, and each gets its own line in the report.
    writePNGHeader(iphone + "/01.png", 1290, 2796, 6);
    // A correct image with an upper-case extension. It adds to the count but to no list of
    // problems.
    writeJPEGHeader(iphone + "/02.JPG", 1179, 2556);
    std::ofstream(iphone + "/notes.txt") << "x";
    std::ofstream(iphone + "/03.png") << "broken";
    // A folder with nothing but a hidden file counts as missing. The readme.txt below is visible,
    // so its folder becomes a set with 0 images instead.
    std::ofstream(set("en-US", "iphone-landscape") + "/.DS_Store") << "x";
    std::ofstream(set("de-DE", "iphone") + "/readme.txt") << "x";
    // Of these four entries only "de" is reported, as an unknown language code. The captures
    // folder, the hidden folder and the loose file beside the locale folders are passed over.
    fs::create_directories(temp.path() / "de");
    fs::create_directories(temp.path() / "captures" / "en-US");
    fs::create_directories(temp.path() / ".staging");
    std::ofstream(temp.file("loose.png")) << "x";
    // Portrait and landscape share one display, so their images are added up: 6 + 5 = 11 is over
    // the limit of 10, while the 6 + 4 = 10 of es-ES just fits. Each folder on its own is within
    // the limit.
    pngs(set("fr-FR", "iphone"), 6, 1206, 2622);
    pngs(set("fr-FR", "iphone-landscape"), 5, 2622, 1206);
    pngs(set("es-ES", "iphone"), 6, 1206, 2622);
    pngs(set("es-ES", "iphone-landscape"), 4, 2622, 1206);

    const auto report = ScreenshotChecker::check(temp.path().string(), {"en-US", "de-DE"},
                                                 {"iphone", "iphone-landscape", "tv"});
    // The unknown device is named once for each valid locale: the two asked for and the two more
    // found in the folder.
    EXPECT_EQ(report.problems, (std::vector<std::string>{
                                   "\"de\" isn't an App Store language code.", "Unknown device tv.",
                                   "Unknown device tv.", "Unknown device tv.", "Unknown device tv.",
                                   "fr-FR iphone-6.3: 11 images across iphone and iphone-landscape; Apple "
                                   "allows 10 per display."}));
    // fr-FR and es-ES weren't asked for, but their folders are checked too: one set each for de-DE
    // and en-US, two each for the others.
    ASSERT_EQ(report.sets.size(), 6u);
    EXPECT_EQ(
        report.sets[0],
        (ScreenshotReport::Set{
            "de-DE", "iphone", 0, {"readme.txt: not PNG or JPEG.", "0 images; Apple allows 1 to 10."}}));
    // The count of 3 includes the broken 03.png but not notes.txt. Files that aren't images are
    // listed first, then the images' problems by name.
    EXPECT_EQ(report.sets[1],
              (ScreenshotReport::Set{"en-US",
                                     "iphone",
                                     3,
                                     {"notes.txt: not PNG or JPEG.",
                                      "01.png: 1290\u00D72796 isn't an accepted iPhone size (1206\u00D72622, "
                                      "1179\u00D72556).",
                                      "01.png: has transparency; Apple rejects it.",
                                      "03.png: can't be read as an image."}}));
    // The locales are in alphabetical order here, not in the order in which they were passed.
    EXPECT_EQ(report.missing, (std::vector<std::string>{"de-DE/iphone-landscape", "en-US/iphone-landscape"}));
    EXPECT_TRUE(report.sets[2].ok());
}

TEST_F(ScreenshotFolderCheck, ReadyOnlyWhenEverySetPasses) {
    const auto iphone = set("en-US", "iphone");
    // One image over the limit. Removing the last one below is all it takes to pass.
    pngs(iphone, 11, 1206, 2622);
    auto report = ScreenshotChecker::check(temp.path().string(), {"en-US"}, {"iphone"});
    ASSERT_EQ(report.sets.size(), 1u);
    EXPECT_EQ(report.sets[0].problems, (std::vector<std::string>{"11 images; Apple allows 1 to 10."}));
    fs::remove(iphone + "/11.png");
    report = ScreenshotChecker::check(temp.path().string(), {"en-US"}, {"iphone"});
    EXPECT_TRUE(report.ready());
    EXPECT_TRUE(report.toJSON()["ready"]);
    // Problems from rendering leave ready() as it is, since that judges the folder alone, but they
    // turn "ready" false in the JSON. Code that reads the JSON thus gets a stricter answer than
    // code that calls ready().
    report.renderProblems.push_back("Shot 1 doesn't fit.");
    EXPECT_TRUE(report.ready());
    EXPECT_FALSE(report.toJSON()["ready"]);
    EXPECT_EQ(ScreenshotReport::fromJSON(report.toJSON()), report);
}

} // namespace
} // namespace lumo
