// Shot and panorama drawing through the drawing module, and the render run into a real folder.
#include "fakes/ImageFixtures.h"
#include "fakes/ScopedEnvironment.h"
#include "fakes/TempFolder.h"
#include "platform/CaptureImages.h"
#include "screenshots/ImageHeaders.h"
#include "screenshots/ScreenshotDevice.h"
#include "screenshots/ScreenshotRenderer.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <pwd.h>
#include <stop_token>
#include <sys/file.h>
#include <unistd.h>

namespace lumo {
namespace {

namespace fs = std::filesystem;
using lumo::testing::TempFolder;

// The stream is a temporary that closes at the end of its statement, so the bytes are on disk
// before the path is handed to a reader. A second call with the same name replaces the file.
std::string writtenPNG(const TempFolder& folder, const std::string& name, const std::string& bytes) {
    const std::string path = folder.file(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// Each call reuses "check.png", which works because the info is returned by value before the next
// image overwrites the file. An unreadable header becomes a default ImageInfo, so the caller's
// comparison reports it instead of an exception from an empty optional.
ImageInfo pngInfo(const TempFolder& folder, const std::string& bytes) {
    return ImageHeaders::read(writtenPNG(folder, "check.png", bytes)).value_or(ImageInfo{});
}

// The same portrait capture goes through two devices, so the differing sizes, 1206 by 2622 and 422
// by 514, show that the canvas follows the device and not the capture.
TEST(ScreenshotRendererDrawing, ShotsFillTheirCanvasAndSayWhatTheyLeftOut) {
    TempFolder folder;
    lumo::testing::writeCapturePNG(folder.file("capture.png"), 1206, 2622);
    const auto& iphone = *ScreenshotDevice::find("iphone");
    ScreenshotShot shot{folder.file("capture.png"), "Plan your day", "Everything in one place", "framed", std::nullopt};
    const auto framed = ScreenshotRenderer::drawShot(shot, iphone, ScreenshotStyle{}, "en-US");
    EXPECT_EQ(pngInfo(folder, framed.png), (ImageInfo{1206, 2622, false}));
    EXPECT_TRUE(framed.notes.empty());

    // The shot still carries a headline here, which the watch drawing drops; the note is how the
    // caller learns of it.
    const auto watch = ScreenshotRenderer::drawShot(shot, *ScreenshotDevice::find("watch"), ScreenshotStyle{}, "en-US");
    EXPECT_EQ(pngInfo(folder, watch.png), (ImageInfo{422, 514, false}));
    EXPECT_EQ(watch.notes, std::vector<std::string>{
                               "Apple Watch screenshots show the watch screen only; the headline isn't drawn."});
    // Only the headline is cleared. The subheadline stays set, and a dropped subheadline alone
    // must not produce a note.
    shot.headline.clear();
    shot.templateID = "duo"; // no second capture, but the watch never looks at the template
    EXPECT_TRUE(ScreenshotRenderer::drawShot(shot, *ScreenshotDevice::find("watch"), ScreenshotStyle{}, "en-US").notes.empty());
}

// The band above the device is a share of the canvas height, so the headline is sized from the
// shorter side there too: sized from a Mac canvas's width it would not fit the band.
TEST(ScreenshotRendererDrawing, ALandscapeCanvasWithALayoutKeepsTheWordsInTheBandAboveTheDevice) {
    TempFolder folder;
    lumo::testing::writeCapturePNG(folder.file("capture.png"), 2880, 1800);
    ScreenshotStyle style;
    style.layout = ScreenshotLayout{};
    // The shorter side gives 0.085 * 1800 = 153, while the width would give 244.8. EXPECT_EQ
    // compares the doubles exactly, so the code has to arrive at the same product without rounding
    // it.
    EXPECT_EQ(ScreenshotRenderer::framedHeadlineSize(style, 2880, 1800), 0.085 * 1800);
    const ScreenshotShot shot{folder.file("capture.png"), "Track every habit and goal in one calm place",
                              "Your week at a glance", "framed", std::nullopt};
    const auto mac = ScreenshotRenderer::drawShot(shot, *ScreenshotDevice::find("mac"), style, "en-US");
    // Searching backwards from position 0 can only match at the start, which makes this a prefix
    // test. Other notes about the text are allowed.
    for (const auto& note : mac.notes)
        EXPECT_EQ(note.rfind("Text doesn't fit", 0), std::string::npos) << note;
}

TEST(ScreenshotRendererDrawing, UnreadableCapturesFailNamingThePath) {
    TempFolder folder;
    lumo::testing::writeCapturePNG(folder.file("capture.png"), 100, 200);
    const auto& iphone = *ScreenshotDevice::find("iphone");
    // Returns the failure's message, or an empty string if the shot was drawn, so each case below
    // is one comparison. An exception of another type isn't caught here and fails the test.
    const auto failure = [&](const ScreenshotShot& shot) -> std::string {
        try {
            ScreenshotRenderer::drawShot(shot, iphone, ScreenshotStyle{}, "en-US");
        } catch (const ScreenshotRenderer::Failure& error) {
            EXPECT_EQ(error.kind(), ScreenshotRenderer::Failure::Kind::unreadable);
            return error.what();
        }
        return "";
    };
    // The message repeats the path as the shot gave it, with "~/" left unexpanded, so users
    // recognise what they typed.
    EXPECT_EQ(failure({"~/no-such-capture.png", "Hi", std::nullopt, "framed", std::nullopt}),
              "Can't read the image at ~/no-such-capture.png.");
    // A duo without a second capture has no path to name, so the words "second capture" stand in
    // its place.
    EXPECT_EQ(failure({folder.file("capture.png"), "Hi", std::nullopt, "duo", std::nullopt}),
              "Can't read the image at second capture.");
    EXPECT_EQ(failure({folder.file("capture.png"), "Hi", std::nullopt, "duo", folder.file("gone.png")}),
              "Can't read the image at " + folder.file("gone.png") + ".");
    // A capture whose header reads but whose pixels don't fails only once the drawing needs them.
    const std::string bytes = lumo::testing::fileContents(folder.file("capture.png"));
    // A PNG ends with a 12-byte IEND chunk, so dropping 40 bytes also takes 28 bytes of what comes
    // before it. The header at the front stays intact, which gets the file past the size check and
    // into decoding.
    std::ofstream(folder.file("cut.png"), std::ios::binary) << bytes.substr(0, bytes.size() - 40);
    EXPECT_EQ(failure({folder.file("cut.png"), "Hi", std::nullopt, "framed", std::nullopt}),
              "Can't read the image at " + folder.file("cut.png") + ".");
    // The capture is read first, so when both captures of a duo fail, it is the capture that is named.
    EXPECT_EQ(failure({folder.file("cut.png"), "Hi", std::nullopt, "duo", std::nullopt}),
              "Can't read the image at " + folder.file("cut.png") + ".");
    EXPECT_EQ(failure({folder.file("cut.png"), "Hi", std::nullopt, "duo", folder.file("gone.png")}),
              "Can't read the image at " + folder.file("cut.png") + ".");
}

// A capture's pixels are counted from its header before any is decoded; sides alone don't decide.
TEST(ScreenshotRendererDrawing, CapturesOfTooManyPixelsAreRefusedByTheirHeader) {
    TempFolder folder;
    // 6000 * 5000 is 30 million pixels, well over the cap of 24 million. Only a header is written,
    // so a refusal that quotes the size can't have come from decoded pixels.
    lumo::testing::writePNGHeader(folder.file("wide.png"), 6000, 5000);
    // 4900 * 4900 is 24,010,000, just over the cap, so this also pins the limit closely and covers
    // the JPEG header reader.
    lumo::testing::writeJPEGHeader(folder.file("wide.jpg"), 4900, 4900);
    lumo::testing::writeCapturePNG(folder.file("capture.png"), 100, 200);
    const auto& iphone = *ScreenshotDevice::find("iphone");
    const auto failure = [&](const ScreenshotShot& shot) -> std::string {
        try {
            ScreenshotRenderer::drawShot(shot, iphone, ScreenshotStyle{}, "en-US");
        } catch (const ScreenshotRenderer::Failure& error) {
            EXPECT_EQ(error.kind(), ScreenshotRenderer::Failure::Kind::unreadable);
            return error.what();
        }
        // A word no failure uses, so a shot that was drawn by mistake shows up clearly in the test
        // output.
        return "drawn";
    };
    EXPECT_EQ(failure({folder.file("wide.png"), "Hi", std::nullopt, "framed", std::nullopt}),
              "The image at " + folder.file("wide.png") + " is 6000 \u00d7 5000 pixels, more than the 24 million a "
              "screenshot is drawn from. Scale it down to the device's screen size and render again.");
    // The first capture is small and readable here, so the refusal has to come from checking the
    // second one as well.
    EXPECT_EQ(failure({folder.file("capture.png"), "Hi", std::nullopt, "duo", folder.file("wide.jpg")}),
              "The image at " + folder.file("wide.jpg") + " is 4900 \u00d7 4900 pixels, more than the 24 million a "
              "screenshot is drawn from. Scale it down to the device's screen size and render again.");
    // 1000 * 19000 is 19 million pixels, under the cap although one side is longer than any side
    // refused above. A check on sides instead of the product would give the other message.
    lumo::testing::writePNGHeader(folder.file("tall.png"), 1000, 19000);
    EXPECT_EQ(failure({folder.file("tall.png"), "Hi", std::nullopt, "framed", std::nullopt}),
              "Can't read the image at " + folder.file("tall.png") + ".")
        << "within the cap, the header-only file fails only for its missing pixels";
}

TEST(ScreenshotRendererDrawing, PanoramasHaveTwoOrThreePages) {
    TempFolder folder;
    lumo::testing::writeCapturePNG(folder.file("capture.png"), 1206, 2622);
    const auto& iphone = *ScreenshotDevice::find("iphone");
    // Each pair is the number of texts and the pages expected. The count is held between two and
    // three: one text still gives two pages, and five texts give three.
    for (const auto& [texts, pages] : std::vector<std::pair<size_t, size_t>>{{1, 2}, {2, 2}, {3, 3}, {5, 3}}) {
        std::vector<ScreenshotSetSpec::Text> words;
        for (size_t i = 0; i < texts; ++i) words.push_back({"Page " + std::to_string(i + 1), std::nullopt});
        const auto results = ScreenshotRenderer::drawPanorama(folder.file("capture.png"), words, iphone, ScreenshotStyle{},
                                                              "ar-SA", ScreenshotRenderer::panoramaTilt);
        ASSERT_EQ(results.size(), pages) << texts;
        // Each page is a full device canvas of its own, not a slice whose width shrinks as pages
        // are added.
        for (const auto& page : results) EXPECT_EQ(pngInfo(folder, page.png), (ImageInfo{1206, 2622, false}));
    }
}

// A panorama's pages decoded side by side, as the strip they were cut from.
class DecodedPanorama {
public:
    // Page files are named by index alone, so a second instance on the same folder overwrites the
    // first one's files. Each page is written and decoded in turn, in strip order, which the
    // column arithmetic below relies on.
    DecodedPanorama(const TempFolder& folder, const std::vector<RenderResult>& pages) {
        for (size_t i = 0; i < pages.size(); ++i)
            pages_.push_back(std::make_unique<lumo::testing::DecodedPNG>(
                writtenPNG(folder, "page" + std::to_string(i) + ".png", pages[i].png)));
    }
    // Both sizes come from the first page and are taken to hold for the others, so the list of
    // pages must not be empty.
    int pageWidth() const { return pages_.front()->width(); }
    int height() const { return pages_.front()->height(); }
    std::tuple<int, int, int> pixel(size_t page, int x, int y) const { return pages_[page]->pixel(x, y); }
    // The mean strip column of the capture's red band on row `y`.
    double redCentre(int y) const {
        // Works on strip columns rather than page columns, so a band cut by a page seam still has
        // one centre. The thresholds accept clearly red pixels and leave out blended edges.
        double sum = 0, count = 0;
        for (size_t page = 0; page < pages_.size(); ++page)
            for (int x = 0; x < pageWidth(); ++x)
                if (const auto [r, g, b] = pixel(page, x, y); r > 180 && g < 80 && b < 80) {
                    // With pages 1206 wide, column 10 of page 1 counts as strip column 1216.
                    sum += static_cast<double>(page) * pageWidth() + x;
                    ++count;
                }
        // A row without red gives -1, which no real column can be. If both panoramas lacked the
        // band, both leans would be -1207: that passes the check for a lean but not the mirror
        // check, so the test still fails.
        return count > 0 ? sum / count : -1;
    }
    // Pixels of the headline band of a page, above the device, that differ from its top-left
    // background pixel.
    int headlineInk(size_t page) const {
        // Pixels are compared with the corner for exact equality, so the count means headline only
        // on a flat background; a gradient would count as ink nearly everywhere.
        const auto background = pixel(page, 0, 0);
        int ink = 0;
        // On a 1206 by 2622 page the integer divisions give rows 78 to 339 and columns 84 to 1120.
        // Every second row and column is sampled, about a quarter of the pixels, which is enough
        // because counts are only compared with each other.
        for (int y = height() * 3 / 100; y < height() * 13 / 100; y += 2)
            for (int x = pageWidth() * 7 / 100; x < pageWidth() * 93 / 100; x += 2)
                if (pixel(page, x, y) != background) ++ink;
        return ink;
    }

private:
    std::vector<std::unique_ptr<lumo::testing::DecodedPNG>> pages_;
};

// The device leans the other way in a right-to-left language, mirrored about the page seam it
// stands on, and each page carries its own headline.
TEST(ScreenshotRendererDrawing, PanoramasMirrorTheirTiltRightToLeftAndShowEachPagesText) {
    TempFolder folder;
    lumo::testing::writeCapturePNG(folder.file("capture.png"), 1206, 2622);
    const auto& iphone = *ScreenshotDevice::find("iphone");
    // The texts have one, four and nine strokes, so the amount of ink tells which page got which
    // text without reading any letters.
    const std::vector<ScreenshotSetSpec::Text> words{
        {"I", std::nullopt}, {"II II", std::nullopt}, {"III III III", std::nullopt}};
    ScreenshotStyle flat; // so that only the words differ from the background above the device
    flat.background = {"#336699"};
    // Capture, words, style and tilt are the same for both drawings, so any difference in the lean
    // comes from the locale.
    const auto drawn = [&](const std::string& locale) {
        return DecodedPanorama(folder, ScreenshotRenderer::drawPanorama(folder.file("capture.png"), words,
                                                                        iphone, flat, locale,
                                                                        ScreenshotRenderer::panoramaTilt));
    };
    const DecodedPanorama leftToRight = drawn("en-US"), rightToLeft = drawn("ar-SA");
    // The strip column where the second page begins. Subtracting it turns a band centre into a
    // signed lean, negative to the left of the seam.
    const double seam = leftToRight.pageWidth();
    const int row = leftToRight.height() * 30 / 100; // through the top of the capture's red band
    const double leftLean = leftToRight.redCentre(row) - seam, rightLean = rightToLeft.redCentre(row) - seam;
    // Two upright devices would satisfy the mirror check with leans of zero, so a real lean is
    // required first.
    EXPECT_GT(std::abs(leftLean), 20) << "the device leans";
    // If one band is centred at column 1236, 30 to the right of the seam, the other has to be
    // within 3 columns of 1176.
    EXPECT_NEAR(leftLean, -rightLean, 3);
    for (const auto* panorama : {&leftToRight, &rightToLeft}) {
        // The same order is expected in both languages: right-to-left text mirrors the device but
        // doesn't reverse which page carries which headline.
        EXPECT_LT(panorama->headlineInk(0), panorama->headlineInk(1));
        EXPECT_LT(panorama->headlineInk(1), panorama->headlineInk(2));
    }
}

// A screenshot set from JSON, with captures under the folder.
ScreenshotSetSpec shotSetFrom(const std::string& text) {
    // The tests splice file paths into the JSON without escaping them, so a path with a quote or a
    // backslash would make the parse throw.
    return ScreenshotSetSpec::fromJSON(nlohmann::json::parse(text));
}

// Directory iteration has no defined order, hence the sort. Subfolders and hidden files are listed
// too, and a folder that doesn't exist throws, so an empty result means the folder is there and
// has nothing in it.
std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Gives each test a readable capture and the path of an output folder. The folder itself isn't
// created here, which lets a test check that a refused run never made it.
class ScreenshotRenderRun : public ::testing::Test {
protected:
    void SetUp() override {
        // Half the iPhone canvas on each side, so an output of 1206 by 2622 shows that the image
        // was drawn for the device and not copied.
        lumo::testing::writeCapturePNG(folder.file("shot.png"), 603, 1311);
        capture = folder.file("shot.png");
        output = folder.file("out");
    }
    TempFolder folder;
    std::string capture, output;
};

TEST_F(ScreenshotRenderRun, LocalesAreSortedRespelledOrSkipped) {
    // The four locales cover the cases: "pt-br" is respelled, "en" is skipped, and "en-US" and
    // "de-DE" are taken as they are. They are listed out of order so that the sorting shows.
    const auto set = shotSetFrom(R"({"devices": ["iphone"], "shots": [{"captures": {"iphone": ")" + capture +
                          R"("}, "text": {"pt-br": {"headline": "Olá"}, "en-US": {"headline": "Hi"},
                          "de-DE": {"headline": "Hallo"}, "en": {"headline": "Hey"}}}]})");
    const auto notes = ScreenshotRenderer::render(set, output, std::nullopt);
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "en: not an App Store language code, skipped. Use one like ar-SA or pt-BR.",
                         "pt-br: used Apple's code pt-BR."}));
    // The respelled code names the folder, and the skipped "en" leaves no folder behind.
    EXPECT_EQ(filesIn(output), (std::vector<std::string>{"de-DE", "en-US", "pt-BR"}));
    EXPECT_EQ(filesIn(output + "/pt-BR/iphone"), std::vector<std::string>{"01.png"});
}

TEST_F(ScreenshotRenderRun, NumbersStayInPlaceForMissingCapturesAndPanoramaPages) {
    // For en-US on the iPhone the first and third shots take no number. The missing capture takes
    // 01, the panorama's three texts take 02 to 04, the missing panorama's five texts take 05 to
    // 09, and the two posters get 10 and 11.
    const auto set = shotSetFrom(R"({"devices": ["iphone"], "shots": [
        {"captures": {"ipad": ")" + capture + R"("}, "text": {"en-US": {"headline": "Not on iPhone"}}},
        {"captures": {"iphone": "/nowhere/{locale}.png"}, "text": {"en-US": {"headline": "Missing"}}},
        {"captures": {"iphone": ")" + capture + R"("}, "text": {"fr-FR": {"headline": "Only French"}}},
        {"captures": {"iphone": ")" + capture + R"("}, "template": "panorama", "text": {"en-US": {"headline": "Wide"}},
         "nextPages": {"en-US": [{"headline": "Second"}, {"headline": "Third"}]}},
        {"captures": {"iphone": "/nowhere/pano.png"}, "template": "panorama", "text": {"en-US": {"headline": "Gone"}},
         "nextPages": {"en-US": [{"headline": "A"}, {"headline": "B"}, {"headline": "C"}, {"headline": "D"}]}},
        {"captures": {"iphone": ")" + capture + R"("}, "template": "poster", "text": {"en-US": {"headline": "Last"}}},
        {"captures": {"iphone": ")" + capture + R"("}, "template": "poster", "text": {"en-US": {"headline": "Really"}}}
    ]})");
    const auto notes = ScreenshotRenderer::render(set, output, std::vector<std::string>{"en-US"});
    // The template note comes first and appears once for two posters. The iPad shot gives no note,
    // "{locale}" is filled in before the path is reported, and the missing panorama is named by
    // the last of its numbers.
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "Unknown template \"poster\"; drew \"framed\" instead.",
                         "en-US/iphone/01.png: no capture at /nowhere/en-US.png, so this screenshot wasn't drawn. "
                         "Capture it (file_captures) and render again.",
                         "en-US/iphone: localized headline missing, so this screenshot wasn't drawn.",
                         "en-US/iphone/09.png: no capture at /nowhere/pano.png, so this screenshot wasn't drawn. "
                         "Capture it (file_captures) and render again."}));
    // The gaps at 01 and 05 to 09 are what is being tested: once those captures exist, a new
    // render can fill them without renaming the other images.
    EXPECT_EQ(filesIn(output + "/en-US/iphone"),
              (std::vector<std::string>{"02.png", "03.png", "04.png", "10.png", "11.png"}));
    EXPECT_EQ(ImageHeaders::read(output + "/en-US/iphone/10.png"), (ImageInfo{1206, 2622, false}));
}

// The run finds and draws a capture named from a home folder, the own one ("~/") or a user's
// ("~name/", from the account entry whatever $HOME says).
TEST_F(ScreenshotRenderRun, CapturesInHomeFoldersAreDrawn) {
    // The entry lives in storage that later account lookups may overwrite, so its name and folder
    // are copied into strings before the render runs.
    const passwd* account = ::getpwuid(::getuid());
    ASSERT_NE(account, nullptr);
    // The process id keeps test processes that run at the same time out of each other's folder.
    const fs::path userFolder = fs::path(account->pw_dir) / (".lumo-render-test-" + std::to_string(::getpid()));
    fs::create_directories(userFolder);
    fs::copy_file(capture, userFolder / "shot.png");
    // HOME now points at the temp folder, where "~/shot.png" finds the fixture's capture. The
    // "~name/" path would find nothing there, so it only works if the account entry is used.
    const lumo::testing::ScopedEnvironment home("HOME", folder.path().string());
    const std::string ownHome = "~/shot.png";
    const std::string userHome = "~" + std::string(account->pw_name) + "/" + userFolder.filename().string() + "/shot.png";
    const auto set = shotSetFrom(R"({"devices": ["iphone"], "shots": [
        {"captures": {"iphone": ")" + ownHome + R"("}, "text": {"en-US": {"headline": "Own"}}},
        {"captures": {"iphone": ")" + userHome + R"("}, "text": {"en-US": {"headline": "User's"}}}]})");
    const auto notes = ScreenshotRenderer::render(set, output, std::nullopt);
    // This folder lies in the account's real home, outside the temp folder, so it has to be
    // removed here.
    fs::remove_all(userFolder);
    EXPECT_EQ(notes, std::vector<std::string>{});
    EXPECT_EQ(filesIn(output + "/en-US/iphone"), (std::vector<std::string>{"01.png", "02.png"}));
}

TEST_F(ScreenshotRenderRun, ImagesLeftFromALongerRunAreNamed) {
    fs::create_directories(output + "/en-US/iphone");
    // The run below has one shot and writes only 01.png, which leaves 02.png and 03.png beyond its
    // end. The text file isn't an image of the set and must not be named.
    for (const char* name : {"02.png", "03.png", "notes.txt"}) std::ofstream(output + "/en-US/iphone/" + name) << "old";
    const auto set = shotSetFrom(R"({"devices": ["iphone"], "shots": [{"captures": {"iphone": ")" + capture +
                          R"("}, "text": {"en-US": {"headline": "Hi"}}}]})");
    EXPECT_EQ(ScreenshotRenderer::render(set, output, std::nullopt),
              std::vector<std::string>{"en-US/iphone: 02.png and 03.png are left from an earlier, longer render and "
                                       "weren't redrawn; delete them so the set holds only this render's images."});
}

// A killed render leaves hidden temporary files; the next render of the set removes them from each of
// its folders, whichever images it writes, but keeps a live write's and any other file.
TEST_F(ScreenshotRenderRun, ARenderSweepsKilledWritesFromEveryFolderOfItsSet) {
    // One shot per locale writes only 01.png, so neither 04 nor 05 belongs to an image of this
    // run. The sweep has to go by the form of the name, not by the images it is about to write.
    const std::vector<std::string> leftovers = {"en-US/iphone/.04.png.lumo-a1B2c3",
                                                "de-DE/iphone/.05.png.lumo-zZ9yX8"};
    // Each name is kept for its own reason: the first is locked below, the second doesn't have the
    // form of a temporary file, and the third is in a locale this run doesn't draw. The first must
    // stay first, since the lock is taken on kept[0].
    const std::vector<std::string> kept = {"de-DE/iphone/.06.png.lumo-live00", "de-DE/iphone/.notes",
                                           "fr-FR/iphone/.04.png.lumo-a1B2c3"};
    for (const auto* names : {&leftovers, &kept})
        for (const auto& name : *names) {
            fs::create_directories(fs::path(output + "/" + name).parent_path());
            std::ofstream(output + "/" + name) << "part";
        }
    const int live = ::open((output + "/" + kept[0]).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(live, 0);
    // The lock marks the write as live. It belongs to this open file, not to the process, so the
    // render meets a conflict when it opens the file itself, even though it runs in the same
    // process. It must be held until the render returns.
    ASSERT_EQ(::flock(live, LOCK_EX), 0);
    const auto set =
        shotSetFrom(R"({"devices": ["iphone"], "shots": [{"captures": {"iphone": ")" + capture +
                    R"("}, "text": {"en-US": {"headline": "Hi"}, "de-DE": {"headline": "Hallo"}}}]})");
    ScreenshotRenderer::render(set, output, std::vector<std::string>{"en-US", "de-DE"});
    ::close(live);
    for (const auto& name : leftovers)
        EXPECT_FALSE(fs::exists(output + "/" + name)) << name;
    for (const auto& name : kept)
        EXPECT_TRUE(fs::exists(output + "/" + name)) << name;
}

TEST_F(ScreenshotRenderRun, UnknownDevicesStopTheRunBeforeAnythingIsWritten) {
    // The known device comes first, so a run that checked each device only on reaching it would
    // already have written the iPhone image.
    const auto set = shotSetFrom(R"({"devices": ["iphone", "toaster"], "shots": [{"captures": {"iphone": ")" + capture +
                          R"("}, "text": {"en-US": {"headline": "Hi"}}}]})");
    try {
        ScreenshotRenderer::render(set, output, std::nullopt);
        // FAIL records the failure and returns from the test without throwing, so the handler
        // below doesn't see it.
        FAIL() << "rendered for an unknown device";
    } catch (const ScreenshotRenderer::Failure& failure) {
        EXPECT_EQ(failure.kind(), ScreenshotRenderer::Failure::Kind::unknownDevice);
        EXPECT_STREQ(failure.what(), "Unknown screenshot device toaster.");
    }
    EXPECT_FALSE(fs::exists(output));
    // With no locale to draw, the devices are never looked at.
    EXPECT_EQ(ScreenshotRenderer::render(set, output, std::vector<std::string>{"en"}).size(), 1u);
}

TEST_F(ScreenshotRenderRun, AStoppedRunKeepsWhatItWroteAndSaysWhatIsMissing) {
    // The PNG signature is right but no valid header follows. Since the file exists, this is a
    // failure that ends the run, unlike a missing capture, which only leaves a note.
    std::ofstream(folder.file("broken.png")) << "\x89PNG\r\n\x1a\n broken";
    const auto set = shotSetFrom(R"({"devices": ["iphone"], "shots": [
        {"captures": {"iphone": ")" + capture + R"("}, "text": {"en-US": {"headline": "One"}}},
        {"captures": {"iphone": ")" + folder.file("broken.png") + R"("}, "text": {"en-US": {"headline": "Two"}}},
        {"captures": {"iphone": ")" + capture + R"("}, "text": {"en-US": {"headline": "Three"}}}]})");
    try {
        ScreenshotRenderer::render(set, output, std::nullopt);
        FAIL() << "drew an unreadable capture";
    } catch (const ScreenshotRenderer::Failure& failure) {
        EXPECT_EQ(failure.kind(), ScreenshotRenderer::Failure::Kind::unreadable);
        EXPECT_EQ(std::string(failure.what()),
                  "Can't read the image at " + folder.file("broken.png") +
                      ". The render stopped at en-US/iphone/02.png: the 1 image written before it is whole, and "
                      "en-US/iphone/02.png and the rest of the set are missing.");
    }
    // The third shot has a good capture but comes after the failure, so it isn't drawn.
    EXPECT_EQ(filesIn(output + "/en-US/iphone"), std::vector<std::string>{"01.png"});
    EXPECT_EQ(ImageHeaders::read(output + "/en-US/iphone/01.png"), (ImageInfo{1206, 2622, false}));
}

// A stop request ends the run before its next image, as a failure would, and says so.
TEST_F(ScreenshotRenderRun, AStopRequestEndsTheRunBeforeTheNextImage) {
    const auto set = shotSetFrom(R"({"devices": ["iphone"], "shots": [
        {"captures": {"iphone": ")" +
                                 capture + R"("}, "text": {"en-US": {"headline": "One"}}},
        {"captures": {"iphone": ")" +
                                 capture + R"("}, "text": {"en-US": {"headline": "Two"}}}]})");
    // The stop is requested before the run starts, so the outcome doesn't depend on timing: the
    // run ends at its first image with none written.
    std::stop_source stop;
    stop.request_stop();
    try {
        ScreenshotRenderer::render(set, output, std::nullopt, 1, stop.get_token());
        FAIL() << "rendered after a stop request";
    } catch (const std::runtime_error& stopped) {
        EXPECT_EQ(
            std::string(stopped.what()),
            "The render was stopped at en-US/iphone/01.png: the 0 images written before it are whole, and "
            "en-US/iphone/01.png and the rest of the set are missing.");
    }
    // Listing a missing folder throws, so this also expects the device's folder to exist already,
    // with no temporary file left in it.
    EXPECT_EQ(filesIn(output + "/en-US/iphone"), std::vector<std::string>{});
}

// Every file under the folder (relative path) with its bytes.
std::map<std::string, std::string> filesUnder(const fs::path& folder) {
    // Keys are relative to the folder, so two runs written to different places can be compared
    // directly.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[fs::relative(entry.path(), folder).string()] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    return files;
}

TEST_F(ScreenshotRenderRun, DrawingOnManyThreadsWritesWhatOneThreadWrites) {
    // Latin, Arabic (right to left) and Japanese text, a panorama and a missing capture between drawings.
    const auto set = shotSetFrom(R"({"devices": ["iphone"], "shots": [
        {"captures": {"iphone": ")" + capture + R"("}, "text": {"en-US": {"headline": "Plan your week", "subheadline": "Calm"},
         "ar-SA": {"headline": "خطط لأسبوعك"}, "ja": {"headline": "一週間の予定を、ひとつの場所で"}}},
        {"captures": {"iphone": "/nowhere/{locale}.png"}, "text": {"en-US": {"headline": "Gone"}, "ar-SA": {"headline": "X"},
         "ja": {"headline": "X"}}},
        {"captures": {"iphone": ")" + capture + R"("}, "template": "panorama", "text": {"en-US": {"headline": "Wide"},
         "ar-SA": {"headline": "عريض"}, "ja": {"headline": "広い"}}},
        {"captures": {"iphone": ")" + capture + R"("}, "text": {"en-US": {"headline": "Unbelievably extraordinarily long headline words that never fit in three lines at all"},
         "ar-SA": {"headline": "مرحبا"}, "ja": {"headline": "こんにちは"}}}]})");
    const auto oneThread = ScreenshotRenderer::render(set, output + "/one", std::nullopt, 1);
    const auto manyThreads = ScreenshotRenderer::render(set, output + "/many", std::nullopt, 4);
    // The notes must match in order as well, whichever thread finishes first. They name paths
    // inside the set, so the two output folders don't make them differ.
    EXPECT_EQ(manyThreads, oneThread);
    ASSERT_EQ(oneThread.size(), 4u); // one missing capture per locale, one headline shrunk
    // Notes follow the sorted locales: the missing capture of ar-SA, then that of en-US, then the
    // shrunk headline at index 2, then the missing capture of ja.
    EXPECT_NE(oneThread[2].find("en-US/iphone/05.png: Headline shrunk"), std::string::npos) << oneThread[2];
    const auto written = filesUnder(output + "/one");
    // Four images in each of three locales.
    EXPECT_EQ(written.size(), 12u);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print the bytes of whole images on a
    // mismatch.
    EXPECT_TRUE(filesUnder(output + "/many") == written);
}

TEST_F(ScreenshotRenderRun, AParallelRunStopsAtTheFirstFailureInRunOrder) {
    std::ofstream(folder.file("broken.png")) << "\x89PNG\r\n\x1a\n broken";
    const std::string broken = folder.file("broken.png");
    // de-DE draws before en-US: six images in de-DE, then two in en-US before its third, broken
    // shot; en-US's last shot is broken too, and must not be the one reported.
    std::string shots;
    // Each round adds one shot for German and one for English. A shot without text in a locale
    // takes no number there, so round 3 is en-US/iphone/03.png.
    for (int i = 1; i <= 6; ++i) {
        const bool englishBroken = i == 3 || i == 6;
        shots += std::string(i == 1 ? "" : ",") + R"({"captures": {"iphone": ")" + capture + R"("}, "text": {"de-DE": {"headline": "Eins"}}},)" +
                 R"({"captures": {"iphone": ")" + (englishBroken ? broken : capture) + R"("}, "text": {"en-US": {"headline": "One"}}})";
    }
    const auto set = shotSetFrom(R"({"devices": ["iphone"], "shots": [)" + shots + "]}");
    try {
        ScreenshotRenderer::render(set, output, std::nullopt, 4);
        FAIL() << "drew an unreadable capture";
    } catch (const ScreenshotRenderer::Failure& failure) {
        // Six German images and two English ones make the 8. With four threads a later shot may be
        // drawn, or fail, before the third English one, but the report must match a run on one
        // thread.
        EXPECT_EQ(std::string(failure.what()),
                  "Can't read the image at " + broken +
                      ". The render stopped at en-US/iphone/03.png: the 8 images written before it are whole, and "
                      "en-US/iphone/03.png and the rest of the set are missing.");
    }
    EXPECT_EQ(filesIn(output + "/de-DE/iphone").size(), 6u);
    // Shots 4 and 5 have good captures and may already be drawn when the failure is found, yet
    // they must not be left in the folder.
    EXPECT_EQ(filesIn(output + "/en-US/iphone"), (std::vector<std::string>{"01.png", "02.png"}));
    // Walks hidden files as well, so a temporary file left by an abandoned write would be checked
    // here too.
    for (const auto& [name, bytes] : filesUnder(output))
        EXPECT_EQ(ImageHeaders::read(output + "/" + name), (ImageInfo{1206, 2622, false})) << name;
}

} // namespace
} // namespace lumo
