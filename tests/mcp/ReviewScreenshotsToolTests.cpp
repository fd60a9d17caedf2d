// review_screenshots: real renders and small images in a temporary screenshot folder, read back
// with the reading module, through the server's dispatch.
#include "fakes/ImageFixtures.h"
#include "mcp/ScreenshotToolsFixture.h"
#include "platform/CaptureImages.h"
#include "screenshots/CaptureCheck.h"
#include "screenshots/ScreenshotCopy.h"
#include "screenshots/ScreenshotDevice.h"
#include "screenshots/ScreenshotFiles.h"
#include "screenshots/ScreenshotRenderer.h"
#include "screenshots/ScriptedReaders.h"

#include <filesystem>
#include <fstream>

namespace lumo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Shares one screenshot folder path and the app's approved words between the helpers. A test first
// puts images below that folder, then calls the tool through review(), and checks the answer, the
// app settings and the record file the tool leaves in the folder.
class ReviewScreenshotsTool : public testing::ScreenshotToolsFixture {
protected:
    // Just a path: the directory appears when image() or a test creates it.
    std::string shots = temp.file("shots");

    // Approved en-US words (the second iphone item only on the iPad's canvas) and de-DE from them.
    void approveWords() {
        // The braces fill the set by position, so their order has to follow the struct. Version
        // and approved version are both 1, which makes the words count as approved.
        ScreenshotCopy copy;
        const auto set = [&](const std::string& locale, std::vector<ScreenshotCopy::Item> items) {
            ScreenshotCopy::LocaleSet made{locale, std::move(items), "claude",     now,
                                           1,      std::nullopt,     std::nullopt, std::nullopt,
                                           1,      std::nullopt,     "codex"};
            // A translation carries the main-language version it was made from. 1 is the version
            // given to en-US above, so de-DE is up to date with it, while en-US itself keeps no
            // source version.
            if (locale != "en-US") made.sourceVersion = 1;
            copy.sets[locale] = made;
        };
        set("en-US", {{"Plan your day", "Everything in one place", std::nullopt, std::nullopt},
                      {"Big iPad", std::nullopt, std::nullopt, "ipad"},
                      {"Track every habit", std::nullopt, std::nullopt, std::nullopt}});
        set("de-DE", {{"Plane deinen Tag", std::nullopt, std::nullopt, std::nullopt}});
        ScreenshotCopy::save(copy, "a", store, now);
    }

    // Creates the parent directories but not the file, because an output stream can't create
    // missing directories and would silently write nothing.
    std::string image(const std::string& relative) {
        const std::string path = shots + "/" + relative;
        fs::create_directories(fs::path(path).parent_path());
        return path;
    }

    // A finished iPhone screenshot drawn by the renderer around a capture of coloured bands.
    void render(const std::string& relative, const std::string& headline, const std::string& subheadline) {
        // The capture is written once per test and then reused, so two renders in one test show
        // the same app screen and differ in their words alone. The repeated-screen test depends on
        // this.
        if (!fs::exists(temp.file("capture.png")))
            testing::writeCapturePNG(temp.file("capture.png"), 1206, 2622);
        const ScreenshotShot shot{temp.file("capture.png"), headline, subheadline, "framed", std::nullopt};
        // Draws for the iphone device and en-US whatever folder the relative path names.
        const auto drawn =
            ScreenshotRenderer::drawShot(shot, *ScreenshotDevice::find("iphone"), ScreenshotStyle{}, "en-US");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a review can read it.
        std::ofstream(image(relative), std::ios::binary) << drawn.png;
    }

    // Extra keys are merged over the defaults, so a test can add a filter or replace app_id and
    // folder themselves.
    testing::ToolAnswer review(const json& extra = json::object()) {
        json arguments = {{"app_id", "a"}, {"folder", shots}};
        arguments.update(extra);
        return call("review_screenshots", arguments);
    }

    // The records after the summary (and any approval lines).
    static json records(const testing::ToolAnswer& answer) {
        // Cuts at the first newline directly followed by a bracket, where the JSON list begins.
        // Without one, find returns npos, adding 1 wraps to 0 and the whole text is parsed.
        // Exceptions are off, so bad JSON gives a discarded value and the test's own checks fail.
        EXPECT_FALSE(answer.isError) << answer.text;
        return json::parse(answer.text.substr(answer.text.find("\n[") + 1), nullptr, false);
    }

    // Empty when no review has left a record in the folder, which the test for refused calls
    // relies on.
    std::optional<CaptureCheck> reviewRecord() { return CaptureCheck::load(shots, CaptureCheck::reviewFile); }
};

TEST_F(ReviewScreenshotsTool, ACleanRenderPassesAndTheWorkflowSeesItReviewed) {
    approveWords();
    render("en-US/iphone/01.png", "Plan your day", "Everything in one place");
    const auto answer = review();
    // The bracket right after the summary line also proves that no approval line was added: the
    // drawn words and the approved ones agree.
    ASSERT_TRUE(answer.text.starts_with("All 1 images pass.\n[")) << answer.text;
    const auto out = records(answer);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]["file"], shots + "/en-US/iphone/01.png");
    EXPECT_EQ(out[0]["ok"], true);
    EXPECT_EQ(out[0]["problems"], json::array());
    // These are minimums, not exact values, because the score comes from recognising text in a
    // real render.
    EXPECT_GE(out[0]["headlineFound"].get<double>(), 0.9);
    EXPECT_GE(out[0]["subheadlineFound"].get<double>(), 0.85);
    EXPECT_FALSE(out[0]["text"].empty());
    // A successful review also remembers the folder for the app.
    EXPECT_EQ(setting("screenshotFolder"), shots);

    // The record the workflow reads: this version of the file counts as reviewed and passing.
    const auto record = reviewRecord();
    ASSERT_TRUE(record);
    const std::string file = shots + "/en-US/iphone/01.png";
    // An entry is found by path and file stamp together, so it vouches for one version of the file
    // and not for whatever later sits at that path.
    const auto* entry = record->match(file, ScreenshotFiles::fileStamp(file));
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->problems.empty());
    EXPECT_FALSE(entry->language);
    EXPECT_EQ(finishedImageIssues({"en-US"}, {"iphone"}, shots, {{"en-US/iphone", 1}}, record),
              FinishedImageIssues{});
    // Changes the file but leaves the record as loaded, so the stamp no longer matches and the
    // earlier pass stops counting.
    std::ofstream(file, std::ios::app) << "changed";
    EXPECT_EQ(finishedImageIssues({"en-US"}, {"iphone"}, shots, {{"en-US/iphone", 1}}, record).imageIssues,
              std::vector<std::string>{"en-US/iphone/01.png: not reviewed since it last changed"});
}

TEST_F(ReviewScreenshotsTool, RepeatedScreensAndUnreadableFilesNeedFixesAndAreRecordedSo) {
    approveWords();
    // Both renders use the same capture, so 02.png repeats the screen of 01.png although its
    // headline differs.
    render("en-US/iphone/01.png", "Plan your day", "Everything in one place");
    render("en-US/iphone/02.png", "Track every habit", "");
    std::ofstream(image("en-US/iphone/03.png")) << "not an image";
    fs::copy_file(shots + "/en-US/iphone/01.png", image("en-US/iphone-6.5/01.png"));

    const auto answer = review();
    // The two are 02.png, which repeats a screen, and 03.png, which can't be read.
    ASSERT_TRUE(answer.text.starts_with("2 of 4 images need fixes.\n[")) << answer.text;
    const auto out = records(answer);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0]["file"], shots + "/en-US/iphone/01.png");
    EXPECT_EQ(out[0]["ok"], true) << out[0].dump();
    // The later file in name order gets the problem and names the earlier one, which still passes.
    EXPECT_EQ(out[1]["problems"], json{"Shows the same app screen as 01.png. Use a different screen."});
    // Of the three en-US items the middle one is for ipad alone. On iphone the list is therefore
    // items one and three, and 02.png is compared with "Track every habit".
    EXPECT_GE(out[1]["headlineFound"].get<double>(), 0.9); // the second item of the iPhone's words
    const std::string broken = shots + "/en-US/iphone/03.png";
    // Comparing the whole object also proves that an unreadable image gets no headline or
    // subheadline score, just an empty text list.
    EXPECT_EQ(
        out[2],
        (json{{"file", broken},
              {"ok", false},
              {"problems",
               {"Lumo couldn't read this image (Unexpected data: Can't read the image at " + broken +
                ".). Check it's a valid PNG or JPEG; if every image fails, restart Lumo's MCP server."}},
              {"text", json::array()}}));
    // A device folder outside the catalog: no size check, and the same screen in another folder is fine.
    EXPECT_EQ(out[3]["file"], shots + "/en-US/iphone-6.5/01.png");
    EXPECT_EQ(out[3]["ok"], true) << out[3].dump();

    auto record = reviewRecord();
    ASSERT_TRUE(record);
    ASSERT_EQ(record->entries.size(), 4u);
    // The unreadable file is recorded with the same problem text the agent was given, so it can't
    // be taken for one that wasn't looked at.
    EXPECT_EQ(record->entries[2].file, broken);
    EXPECT_EQ(record->entries[2].problems, out[2]["problems"].get<std::vector<std::string>>());

    // Reviewing one folder again replaces its entry and keeps the others.
    const auto again = review({{"locales", {"en-US"}}, {"devices", {"iphone-6.5"}}});
    EXPECT_TRUE(again.text.starts_with("All 1 images pass.\n")) << again.text;
    record = reviewRecord();
    // Still four entries: the narrowed review replaced the one for iphone-6.5 and appended
    // nothing.
    ASSERT_EQ(record->entries.size(), 4u);
    EXPECT_EQ(record->entries[0].file, shots + "/en-US/iphone/01.png");
    EXPECT_EQ(record->entries[2].file, broken);
    EXPECT_EQ(record->entries[3].file, shots + "/en-US/iphone-6.5/01.png");
}

TEST_F(ReviewScreenshotsTool, TheAgentsTextsWinAndTheirItemsFollowTheImagesInNameOrder) {
    approveWords();
    // No 01.png: 02.png takes the first item. Screens far apart, so none repeats.
    testing::writeBarsPNG(image("de/iphone-6.5/02.png"), 60, 120, {});
    testing::writeBarsPNG(image("de/iphone-6.5/03.png"), 60, 120, {{0.3, 1}});
    testing::writeBarsPNG(image("de/iphone-6.5/04.png"), 60, 120, {{0.3, 0.65}});
    testing::writeBarsPNG(image("de-DE/iphone-6.5/01.png"), 60, 120, {{0.5, 0.6}});
    // Texts are keyed by folder name. The de folder has three images but two items, and de-DE has
    // an empty list, so this covers an empty text, a null text, an image past the end of the list
    // and a folder with no words.
    const json texts = {
        {"de",
         {{{"headline", ""}, {"subheadline", "Alles"}}, {{"headline", "Zzz"}, {"subheadline", nullptr}}}},
        {"de-DE", json::array()}};
    const auto answer = review({{"texts", texts}});
    // Expected twice because the folders de and de-DE both belong to the App Store locale de-DE,
    // and neither text matches its approved words.
    const std::string differs = "de-DE: differs from the approved words. Use them exactly (line breaks may "
                                "differ), or propose new words.\n";
    ASSERT_TRUE(answer.text.starts_with(differs + differs + "2 of 4 images need fixes.\n[")) << answer.text;
    const auto out = records(answer);
    ASSERT_EQ(out.size(), 4u);
    // An empty headline has nothing to look for and scores 1. "Alles" isn't in the drawn bars and
    // scores 0, so this image fails.
    EXPECT_EQ(out[0]["headlineFound"], 1);
    EXPECT_EQ(out[0]["subheadlineFound"], 0);
    EXPECT_EQ(out[1]["headlineFound"], 0);
    // A null text isn't scored at all, unlike an empty one. The missing "Zzz" is what makes this
    // the second image that needs fixes.
    EXPECT_FALSE(out[1].contains("subheadlineFound"));
    // The third image has no item left to be compared with, so it gets no score and passes.
    EXPECT_FALSE(out[2].contains("headlineFound"));
    // An empty list means no words for that folder, though de-DE has approved ones.
    EXPECT_EQ(out[3]["file"], shots + "/de-DE/iphone-6.5/01.png");
    EXPECT_FALSE(out[3].contains("headlineFound"));
    EXPECT_EQ(out[3]["ok"], true);

    // Without texts the same folders use the approved words of their App Store locale.
    const auto approved = records(review({{"locales", {"de"}}}));
    // The approved de-DE words hold a single item, so the first image is scored against it and the
    // second has nothing to match.
    EXPECT_EQ(approved[0]["headlineFound"], 0);
    EXPECT_FALSE(approved[1].contains("headlineFound"));
}

TEST_F(ReviewScreenshotsTool, EveryImageExtensionInAnyCaseIsReviewedAndAnEmptyFolderPasses) {
    fs::create_directories(shots);
    // A folder that exists but holds nothing passes with zero images, whereas a folder that
    // doesn't exist is refused.
    EXPECT_EQ(review(), (testing::ToolAnswer{"All 0 images pass.\n[]", false}));
    // All five files get PNG header bytes, so what decides whether a file is listed is its
    // extension: .PNG and .jpeg are taken, .gif, .heic and a name without one are left out.
    for (const char* name : {"01.PNG", "02.jpeg", "04.gif", "05.heic", "notes"})
        testing::writePNGHeader(image(std::string("en-US/iphone/") + name), 1206, 2622);
    testing::writeJPEGHeader(image("en-US/iphone/03.Jpg"), 1206, 2622);
    std::vector<std::string> files;
    // Collects file names and ignores the verdicts, so it doesn't matter whether images made of a
    // header alone can be read.
    for (const auto& record : records(review()))
        files.push_back(record["file"]);
    EXPECT_EQ(files,
              (std::vector<std::string>{shots + "/en-US/iphone/01.PNG", shots + "/en-US/iphone/02.jpeg",
                                        shots + "/en-US/iphone/03.Jpg"}));
}

TEST_F(ReviewScreenshotsTool, AReviewThatFailsIsReportedAndNeverRecordedAsPassing) {
    testing::writeBarsPNG(image("de-DE/iphone-6.5/01.png"), 60, 120, {{0.5, 0.6}});
    // Tesseract looks for its language data where this variable points. The screenshot folder
    // holds no packs, so recognising German text has to fail. The variable is scoped to this test.
    const testing::ScopedEnvironment noPacks("TESSDATA_PREFIX", temp.file("shots"));
    const auto out = records(review());
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]["ok"], false);
    const auto problem = out[0]["problems"][0].get<std::string>();
    EXPECT_TRUE(
        problem.starts_with("Lumo couldn't read this image (Text recognition has no language pack deu"))
        << problem;
    // The failure has to reach the record as a problem, because an entry without problems counts
    // as passing.
    const auto record = reviewRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->entries.at(0).problems, std::vector<std::string>{problem});
}

TEST_F(ReviewScreenshotsTool, RefusedCallsStoreNothing) {
    // A reviewable image is in place, so a call that got past its refusal would have something to
    // record and the last two checks would notice.
    testing::writeBarsPNG(image("de-DE/iphone/01.png"), 60, 120, {{0.5, 0.6}});
    const struct {
        // Brace depth decides the JSON shape: a list made up of pairs that start with a string
        // becomes an object, and one more pair of braces wraps that object in an array. That
        // separates the row for texts.de as an object from the row for a headline of 5.
        json arguments;
        std::string text;
    } refusals[] = {
        {{{"app_id", "b"}}, testing::unknownApp("b")},
        {{{"texts", json::array()}},
         "Unexpected data: texts must be an object, not an array. Give texts as locale \u2192 [{headline, "
         "subheadline}] in screenshot order."},
        {{{"texts", {{"de", {{"headline", "h"}}}}}},
         "Unexpected data: texts.de must be an array of objects, not an object."},
        {{{"texts", {{"de", {{{"headline", 5}}}}}}},
         "Unexpected data: texts.de[0].headline must be a string, not 5."},
        {{{"devices", {"iphone", "../x"}}},
         "Unexpected data: devices[1] \"../x\" isn't a canvas id. Use one like iphone or ipad; a name can't "
         "hold "
         "\"/\" or begin with \".\"."},
        {{{"locales", "de-DE"}}, "Unexpected data: locales must be an array of strings, not a string."},
        {{{"folder", 5}}, "Unexpected data: folder must be a string, not 5."},
        {{{"folder", "/etc/shots"}},
         "Unexpected data: /etc/shots is a system folder; screenshots can't go there. Pass a folder of your "
         "own, "
         "such as one beside the app's Xcode project."},
        {{{"folder", "shots"}},
         "Unexpected data: folder \"shots\" is a relative path. Pass the folder's full path, starting with / "
         "or ~."},
        {{{"folder", shots + "/none"}},
         "Unexpected data: The screenshot folder " + shots +
             "/none doesn't exist. Render the screenshots there first, or pass the folder that holds them."},
    };
    // Each row replaces just the argument it tests, and the rest stay valid defaults. The
    // comparison covers the error flag as well as the text.
    for (const auto& refusal : refusals)
        EXPECT_EQ(review(refusal.arguments), (testing::ToolAnswer{refusal.text, true}))
            << refusal.arguments.dump();
    EXPECT_FALSE(setting("screenshotFolder"));
    EXPECT_FALSE(reviewRecord());
}

} // namespace
} // namespace lumo
