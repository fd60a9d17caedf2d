// The screenshot tools' shared context (canvases, folder, languages) through screenshot_brief and
// check_screenshots, called as an agent calls them.
#include "mcp/ScreenshotToolsFixture.h"
#include "screenshots/ScreenshotDevice.h"
#include "platform/CaptureImages.h"
#include "screenshots/ScreenshotPlanner.h"
#include "store/Proposal.h"

#include <filesystem>
#include <fstream>

namespace lumo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Drives the screenshot tools by name through the fixture's call(), compares their answers, then
// reads the app's settings to see what a call left behind. Two settings carry state between calls:
// screenshotDevices, filled by the first recognised choice of canvases, and screenshotFolder,
// replaced when another existing folder is named. Several tests therefore depend on the order of
// their calls: a later one leaves an argument out to show what was remembered. The first fixture
// covers the brief and the refusals the tools share; the second writes PNG files to disk and
// checks the report made about them.
class ScreenshotBriefTools : public testing::ScreenshotToolsFixture {
protected:
    // Records a tool error without stopping, since gtest's ASSERT_ macros can't be used in a
    // function that returns a value. With exceptions off, an answer that isn't JSON parses to a
    // discarded value instead of throwing here.
    json brief(const json& arguments) {
        const auto answer = call("screenshot_brief", arguments);
        EXPECT_FALSE(answer.isError) << answer.text;
        return json::parse(answer.text, nullptr, false);
    }

    // Keeps the answer's order and its repeats, because the tests compare both.
    std::vector<std::string> briefDevices(const json& answer) {
        std::vector<std::string> ids;
        for (const auto& device : answer["devices"]) ids.push_back(device["id"]);
        return ids;
    }

    // Saves a draft straight into the store, past the tools, then moves the clock on by 60 so that
    // two drafts made in a row don't share a time and "newest" has a clear meaning. The id
    // returned is what decideProposal needs.
    int64_t propose(const std::string& locale, const std::string& subtitle, const std::string& author,
                    std::vector<Proposal::ProposedKeyword> keywords = {}) {
        ListingText listing;
        listing.locale = locale;
        listing.subtitle = subtitle;
        const auto id = store.addProposal("a", listing, "why", keywords, author).id;
        clock.advance(60);
        return id;
    }
};

TEST_F(ScreenshotBriefTools, TheFirstRequestedCanvasesAreRememberedInCatalogOrder) {
    EXPECT_EQ(briefDevices(brief({{"app_id", "a"}})), ScreenshotDevice::coreIDs());
    // Falling back to the core canvases must not count as a choice. If it were stored, the next
    // call's devices would no longer be the first request and would not be remembered.
    EXPECT_FALSE(setting("screenshotDevices"));

    // The answer follows the request as sent: "foo" is dropped without an error, while the order
    // and the repeated iphone stay.
    EXPECT_EQ(briefDevices(brief({{"app_id", "a"}, {"devices", {"ipad", "iphone", "foo", "iphone"}}})),
              (std::vector<std::string>{"ipad", "iphone", "iphone"}));
    // The stored form differs from the answer: ipad, iphone, iphone becomes "iphone,ipad", without
    // the repeat and in the catalog's order.
    EXPECT_EQ(setting("screenshotDevices"), "iphone,ipad");

    // Once a choice is stored, another devices argument serves its own call and leaves the setting
    // alone, so a single look at mac doesn't change the app's canvases.
    EXPECT_EQ(briefDevices(brief({{"app_id", "a"}, {"devices", {"mac"}}})), std::vector<std::string>{"mac"});
    EXPECT_EQ(setting("screenshotDevices"), "iphone,ipad");
    EXPECT_EQ(briefDevices(brief({{"app_id", "a"}})), (std::vector<std::string>{"iphone", "ipad"}));
}

TEST_F(ScreenshotBriefTools, UnknownIdsAloneAreUsedButNotRemembered) {
    // The list comes back empty and doesn't fall back to the core canvases, so the caller can see
    // that nothing it named was recognised.
    EXPECT_EQ(briefDevices(brief({{"app_id", "a"}, {"devices", {"pixel"}}})), std::vector<std::string>{});
    EXPECT_FALSE(setting("screenshotDevices"));
}

TEST_F(ScreenshotBriefTools, ANamedFolderIsRememberedRelativeToTheProject) {
    const std::string project = temp.file("App/App.xcodeproj");
    // The base for relative folders is the directory that holds the project, here App, and the
    // project itself needn't exist on disk for this.
    setSetting("stringCatalog", project);
    // Both folders have to exist before they are named: a missing folder is answered for but not
    // remembered.
    fs::create_directories(temp.file("App/Shots"));
    fs::create_directories(temp.file("elsewhere"));
    // The path is tidied before use: "." goes, "x/.." cancels out although x doesn't exist, and
    // the trailing slash is dropped, which leaves App/Shots.
    EXPECT_EQ(brief({{"app_id", "a"}, {"folder", temp.file("App/Shots/./x/../")}})["folder"], temp.file("App/Shots"));
    EXPECT_EQ(setting("screenshotFolder"), "project:Shots");
    // Reading the setting turns "project:Shots" back into a full path, so callers don't see the
    // stored form.
    EXPECT_EQ(brief({{"app_id", "a"}})["folder"], temp.file("App/Shots"));

    // A folder outside the project's directory has no relative form and is kept as a full path. It
    // also replaces the earlier folder, unlike the canvases, where the first choice stays.
    EXPECT_EQ(brief({{"app_id", "a"}, {"folder", temp.file("elsewhere")}})["folder"], temp.file("elsewhere"));
    EXPECT_EQ(setting("screenshotFolder"), temp.file("elsewhere"));
}

TEST_F(ScreenshotBriefTools, WithoutAFolderTheFallbackBesideTheDatabaseServes) {
    EXPECT_EQ(brief({{"app_id", "a"}})["folder"], temp.file("Screenshots/a"));
    // Setting a project moves the default next to it, with the app's id in the path.
    setSetting("stringCatalog", temp.file("App/App.xcodeproj"));
    EXPECT_EQ(brief({{"app_id", "a"}})["folder"], temp.file("App/Marketing/Lumo/a/Screenshots"));
    // Screenshots already in the first fallback win over the project's folder, so setting a
    // project later doesn't leave existing work behind. Creating the en-US folder is enough to
    // switch the answer back.
    fs::create_directories(temp.file("Screenshots/a/en-US"));
    EXPECT_EQ(brief({{"app_id", "a"}})["folder"], temp.file("Screenshots/a"));
}

// A refused call stores nothing: not the folder, and not the canvases read before it.
TEST_F(ScreenshotBriefTools, SystemFoldersAndFoldersReachedThroughLinksAreRefused) {
    fs::create_directories(temp.file("real/shots"));
    // With link pointing to real, link/shots/new leads to real/shots/new. The last part doesn't
    // exist, so the check has to work from the parents that do and carry the rest of the path over
    // into the advice.
    fs::create_directory_symlink(temp.file("real"), temp.file("link"));
    // The second row shows that the path is tidied before it is judged: /etc/../usr/share/x is
    // refused, and named, as /usr/share/x.
    const struct {
        std::string folder;
        std::string text;
    } cases[] = {
        {"/", "Unexpected data: / is a system folder; screenshots can't go there. Pass a folder of your own, such "
              "as one beside the app's Xcode project."},
        {"/etc/../usr/share/x", "Unexpected data: /usr/share/x is a system folder; screenshots can't go there. Pass "
                                "a folder of your own, such as one beside the app's Xcode project."},
        {temp.file("link/shots/new"), "Unexpected data: " + temp.file("link/shots/new") +
                                          " is reached through the symbolic link " + temp.file("link") +
                                          ". Pass the folder it leads to (" + temp.file("real/shots/new") +
                                          ") instead."},
    };
    for (const auto& c : cases) {
        // The ipad sent along is a valid canvas that would be remembered if the call succeeded,
        // which gives the screenshotDevices check below its meaning.
        for (const char* tool : {"screenshot_brief", "check_screenshots", "get_screenshot_copy"})
            EXPECT_EQ(call(tool, {{"app_id", "a"}, {"devices", {"ipad"}}, {"folder", c.folder}}),
                      (testing::ToolAnswer{c.text, true}))
                << tool;
        EXPECT_FALSE(setting("screenshotFolder"));
        EXPECT_FALSE(setting("screenshotDevices"));
    }
    // Being outside the home folder isn't a reason for refusal in itself. On macOS /var is a
    // symbolic link too, so refusing links without exception would break this call.
    EXPECT_FALSE(call("screenshot_brief", {{"app_id", "a"}, {"folder", "/var/tmp/shots"}}).isError);
}

// A screenshot folder may be missing, since the tools that write make it, but no file can be one.
TEST_F(ScreenshotBriefTools, AFileOrAFolderInsideOneIsRefusedByEveryScreenshotTool) {
    // The temporary stream is destroyed at the end of this statement, so the file is written and
    // closed before a tool looks at it.
    std::ofstream(temp.file("notes.txt")) << "notes";
    // The source folder is real, so the refusal can only be about the screenshot folder.
    fs::create_directories(temp.file("raw"));
    const std::string next = " Pass the full path of a folder as folder.";
    // The second row names a path below the file. Its message points to notes.txt, the part that
    // blocks it, and not just to the path that was passed.
    const struct {
        std::string folder;
        std::string text;
    } cases[] = {
        {temp.file("notes.txt"), "Unexpected data: The screenshot folder " + temp.file("notes.txt") +
                                     " is a file, not a folder." + next},
        {temp.file("notes.txt/shots"),
         "Unexpected data: The screenshot folder " + temp.file("notes.txt/shots") +
             " can't be made: " + temp.file("notes.txt") + " is a file." + next},
    };
    for (const auto& c : cases)
        for (const char* tool :
             {"screenshot_brief", "screenshot_flow", "check_screenshots", "get_screenshot_copy",
              "file_captures", "render_screenshots", "review_screenshots"}) {
            // One set of arguments serves all seven tools. Those with no use for source or spec
            // must still answer about the folder and not about the extra keys.
            const json arguments = {{"app_id", "a"},
                                    {"folder", c.folder},
                                    {"source", temp.file("raw")},
                                    {"spec", {{"devices", {"iphone"}}, {"shots", json::array()}}}};
            EXPECT_EQ(call(tool, arguments), (testing::ToolAnswer{c.text, true})) << tool;
        }
    EXPECT_FALSE(setting("screenshotFolder"));

    // A folder kept before folders were checked is refused the same way, so the agent passes another.
    setSetting("screenshotFolder", temp.file("notes.txt"));
    // No folder is passed, so this refusal comes from checking the stored value when it is read.
    EXPECT_EQ(call("screenshot_brief", {{"app_id", "a"}}), (testing::ToolAnswer{cases[0].text, true}));
    fs::create_directories(temp.file("shots"));
    // A named folder must be taken without first refusing over the stored one; otherwise a bad
    // setting could not be replaced through the tools.
    EXPECT_EQ(brief({{"app_id", "a"}, {"folder", temp.file("shots")}})["folder"], temp.file("shots"));
    EXPECT_EQ(setting("screenshotFolder"), temp.file("shots"));
}

// These names become parts of <folder>/<locale>/<device>, so one with a slash or a leading dot
// could lead out of its place or hide the folder. Unlike an unknown but well-formed id such as
// "pixel", which is dropped quietly, they refuse the call.
TEST_F(ScreenshotBriefTools, CanvasAndLocaleNamesMustStayOneFolderName) {
    for (const std::string name : {"..", "../x", "a/b", ".hidden"}) {
        // The bad name sits second, so the message must say devices[1], counting from zero. The
        // valid iphone before it isn't stored either, as the last check of this test confirms.
        EXPECT_EQ(call("screenshot_brief", {{"app_id", "a"}, {"devices", {"iphone", name}}}),
                  (testing::ToolAnswer{"Unexpected data: devices[1] \"" + name +
                                           "\" isn't a canvas id. Use one like iphone or ipad; a name can't hold "
                                           "\"/\" or begin with \".\".",
                                       true}));
        EXPECT_EQ(call("render_screenshots", {{"app_id", "a"}, {"spec", {{"shots", json::array()}}}, {"locales", {name}}}),
                  (testing::ToolAnswer{"Unexpected data: locales[0] \"" + name +
                                           "\" isn't an App Store locale code. Use one like de-DE or pt-BR; a name "
                                           "can't hold \"/\" or begin with \".\".",
                                       true}));
    }
    // A single string isn't wrapped into a list for the caller.
    EXPECT_EQ(call("check_screenshots", {{"app_id", "a"}, {"devices", "ipad"}}).text,
              "Unexpected data: devices must be an array of strings, not a string.");
    EXPECT_FALSE(setting("screenshotDevices"));
}

TEST_F(ScreenshotBriefTools, TheAppMustBeTracked) {
    for (const char* tool : {"screenshot_brief", "check_screenshots", "get_screenshot_copy", "render_screenshots",
                             "propose_screenshot_copy", "screenshot_flow", "file_captures", "review_screenshots"}) {
        // Only app_id is passed, so each tool has to judge it before asking for its other
        // arguments.
        EXPECT_EQ(call(tool, {{"app_id", 42}}).text, "Unexpected data: app_id must be a string, not 42.") << tool;
        EXPECT_EQ(call(tool, {{"app_id", "  "}}).text,
                  "Unexpected data: app_id is empty. Pass a tracked app's id; list_apps gives them.")
            << tool;
        // A blank id counts as empty, but an id with a stray space isn't trimmed to fit: " a" is
        // reported as unknown although "a" is tracked.
        EXPECT_EQ(call(tool, {{"app_id", " a"}}), (testing::ToolAnswer{testing::unknownApp(" a"), true}))
            << tool;
    }
}

TEST_F(ScreenshotBriefTools, LanguagesComeFromTheListingAndTheNewestDraftOfEachStatus) {
    // The keywords test the splitting: "fit,run,, walk " gives fit, run and walk, with the empty
    // entry dropped and the spaces trimmed. German has no keywords and must still get an empty
    // searchWords list.
    setSetting("listingSnapshot", R"([{"locale":"en-US","subtitle":"Daily streaks","keywords":"fit,run,, walk "},
                                     {"locale":"de-DE","subtitle":"Tägliche Serien"}])");
    setSetting("screenshotTemplate", "framd");
    propose("fr-FR", "Séries (older)", "claude");
    // Saved after the older French draft, so its subtitle is the one expected, and its keyword's
    // second field comes back as "meaning".
    propose("fr-FR", "Séries quotidiennes", "codex", {{"habitude", "habit", std::nullopt, std::nullopt}});
    // A locale with no known language name is still listed, with its code standing in for the
    // name.
    propose("xx-YY", "Strange", "codex");
    // The approved draft is what ships: a newer open draft of its locale doesn't stand over it.
    store.decideProposal(propose("es-ES", "Rachas diarias", "gemini"), "approved");
    propose("es-ES", "Rachas (nueva)", "claude");
    const auto answer = brief({{"app_id", "a"}});
    EXPECT_EQ(answer["app"], "Habit Hero");
    EXPECT_EQ(answer["template"], "framd");
    // These counts are fixed here, so adding or removing a template or a rule means changing them
    // too.
    EXPECT_EQ(answer["templates"].size(), 4u);
    EXPECT_EQ(answer["rules"].size(), 8u);
    EXPECT_EQ(answer["layout"], "<folder>/<locale>/<device>/01.png \u2026 10.png (order = App Store order)");
    // Listing locales come first, in the listing's order. The drafts follow as es, fr, xx although
    // they were proposed as fr, xx, es, so the answer doesn't depend on the order of saving.
    EXPECT_EQ(answer["languages"],
              json::parse(R"json([
        {"locale":"en-US","language":"English (U.S.)","rightToLeft":false,"subtitle":"Daily streaks",
         "searchWords":[{"term":"fit"},{"term":"run"},{"term":"walk"}],"status":"live listing"},
        {"locale":"de-DE","language":"German","rightToLeft":false,"subtitle":"Tägliche Serien","searchWords":[],
         "status":"live listing"},
        {"locale":"es-ES","language":"Spanish (Spain)","rightToLeft":false,"subtitle":"Rachas diarias",
         "searchWords":[],"status":"approved"},
        {"locale":"fr-FR","language":"French","rightToLeft":false,"subtitle":"Séries quotidiennes",
         "searchWords":[{"term":"habitude","meaning":"habit"}],"status":"draft (may change)"},
        {"locale":"xx-YY","language":"xx-YY","rightToLeft":false,"subtitle":"Strange","searchWords":[],
         "status":"draft (may change)"}])json"));
}

class CheckScreenshotsTool : public testing::ScreenshotToolsFixture {
protected:
    void image(const std::string& relative, int width, int height) {
        fs::create_directories(fs::path(temp.file(relative)).parent_path());
        testing::writeCapturePNG(temp.file(relative), width, height);
    }
};

TEST_F(CheckScreenshotsTool, AFolderNotMadeYetMissesEveryExpectedSet) {
    setSetting("listingSnapshot", R"([{"locale":"en-US"},{"locale":"de-DE"}])");
    const auto answer = call("check_screenshots", {{"app_id", "a"}, {"devices", {"iphone", "ipad"}}});
    // The answer is one line of plain words followed by the JSON report, which is why the expected
    // start ends in a line break and "{".
    EXPECT_TRUE(answer.text.starts_with("Not ready yet. There is no folder at " + temp.file("Screenshots/a") +
                                        " yet. Save the screenshots there.\n{"))
        << answer.text;
    const auto report = jsonAfterFirstLine(answer);
    EXPECT_EQ(report["folder"], temp.file("Screenshots/a"));
    // Two listing languages times two canvases give four expected sets, grouped by language. With
    // no folder there is nothing to inspect, so sets stays empty.
    EXPECT_EQ(report["missing"], json({"en-US/iphone", "en-US/ipad", "de-DE/iphone", "de-DE/ipad"}));
    EXPECT_EQ(report["sets"], json::array());
}

// A mistyped folder would otherwise become the folder every later screenshot tool defaults to.
TEST_F(CheckScreenshotsTool, AFolderThatIsntThereIsNamedAndNeverKept) {
    setSetting("listingSnapshot", R"([{"locale":"en-US"}])");
    fs::create_directories(temp.file("shots"));
    // A good folder is stored first, so the checks can tell "left alone" from "never set".
    setSetting("screenshotFolder", temp.file("shots"));
    for (const char* tool :
         {"check_screenshots", "screenshot_brief", "screenshot_flow", "get_screenshot_copy"}) {
        const auto answer =
            call(tool, {{"app_id", "a"}, {"devices", {"iphone"}}, {"folder", temp.file("shtos")}});
        // A missing folder is no error, because screenshots may still be saved there; it just
        // isn't remembered.
        EXPECT_FALSE(answer.isError) << tool << ": " << answer.text;
        EXPECT_EQ(setting("screenshotFolder"), temp.file("shots")) << tool;
    }
    EXPECT_TRUE(
        call("check_screenshots", {{"app_id", "a"}, {"folder", temp.file("shtos")}})
            .text.starts_with("Not ready yet. There is no folder at " + temp.file("shtos") +
                              ", so it isn't kept as the app's screenshot folder. Check the path, or save "
                              "the screenshots there first.\n{"));
    // An empty folder that exists is remembered even though the answer is still "Not ready yet",
    // so existing is what counts, not being finished.
    fs::create_directories(temp.file("other"));
    EXPECT_TRUE(call("check_screenshots", {{"app_id", "a"}, {"folder", temp.file("other")}})
                    .text.starts_with("Not ready yet.\n{"));
    EXPECT_EQ(setting("screenshotFolder"), temp.file("other"));
}

TEST_F(CheckScreenshotsTool, FinishedSetsInTheNamedFolderAreReady) {
    setSetting("listingSnapshot", R"([{"locale":"en-US"}])");
    // Two different sizes in one set are fine as long as each is accepted for the canvas.
    image("shots/en-US/iphone/01.png", 1206, 2622);
    image("shots/en-US/iphone/02.png", 1179, 2556);
    const auto answer = call("check_screenshots", {{"app_id", "a"}, {"devices", {"iphone"}}, {"folder", temp.file("shots")}});
    EXPECT_TRUE(answer.text.starts_with("Ready: every language has valid screenshots.\n")) << answer.text;
    EXPECT_EQ(jsonAfterFirstLine(answer)["sets"],
              json::parse(R"([{"locale":"en-US","device":"iphone","count":2,"problems":[],"ok":true}])"));
    EXPECT_EQ(setting("screenshotFolder"), temp.file("shots"));

    image("shots/en-US/iphone/03.png", 1170, 2532);
    // No folder is passed, so finding the third image relies on the folder remembered from the
    // call before.
    const auto sized = jsonAfterFirstLine(call("check_screenshots", {{"app_id", "a"}}));
    EXPECT_EQ(sized["sets"][0]["problems"],
              json({"03.png: 1170\u00d72532 isn't an accepted iPhone size (1206\u00d72622, 1179\u00d72556)."}));
}

} // namespace
} // namespace lumo
