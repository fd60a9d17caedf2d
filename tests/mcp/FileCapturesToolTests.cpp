// file_captures: real captures filed from a temporary folder through the server's dispatch, read
// back with the reading module.
#include "fakes/ImageFixtures.h"
#include "mcp/ScreenshotToolsFixture.h"
#include "platform/CaptureImages.h"
#include "screenshots/CaptureCheck.h"
#include "screenshots/ScreenshotDevice.h"
#include "screenshots/ScreenshotRenderer.h"

#include <filesystem>
#include <fstream>

namespace lumo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Gives the tests a raw folder to file from and a shots folder whose captures subfolder receives
// the numbered copies. A test draws its inputs with screen(), calls the tool through file() and
// then compares folders, settings and the check record.
class FileCapturesTool : public testing::ScreenshotToolsFixture {
protected:
    // The saved listing makes en-US and de-DE the app's known languages, so most calls can leave
    // locales out. The test about unknown languages has to clear this setting first.
    FileCapturesTool() { setSetting("listingSnapshot", R"([{"locale":"en-US"},{"locale":"de-DE"}])"); }

    // An app screen with English words at the top, as the renderer draws one.
    std::string screen(const std::string& relative, const std::string& headline) {
        const fs::path path = raw / relative;
        fs::create_directories(path.parent_path());
        // Every call overwrites the same band.png. That works because the shot is drawn from it
        // before screen() returns.
        testing::writeCapturePNG(temp.file("band.png"), 603, 1311);
        const ScreenshotShot shot{temp.file("band.png"), headline, "Everything in one place", "framed",
                                  std::nullopt};
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete when its path is returned. Binary mode keeps the PNG bytes unchanged on
        // platforms that translate line ends.
        std::ofstream(path, std::ios::binary)
            << ScreenshotRenderer::drawShot(shot, *ScreenshotDevice::find("iphone"), ScreenshotStyle{},
                                            "en-US")
                   .png;
        return path.string();
    }

    // Fills in valid defaults for app a, then lets extra replace them key by key, so a test names
    // just what it changes. A null in extra replaces the default with null instead of restoring
    // it, which is how a missing source is tested.
    testing::ToolAnswer file(const json& extra = json::object()) {
        json arguments = {{"app_id", "a"}, {"source", raw.string()}, {"folder", shots}};
        arguments.update(extra);
        return call("file_captures", arguments);
    }

    // The visible names; the check's lock file stays beside its record.
    std::vector<std::string> namesIn(const std::string& folder) {
        std::vector<std::string> names;
        // A directory iterator has no fixed order, hence the sort below. It throws if the folder
        // doesn't exist, so a capture filed elsewhere fails the test here.
        for (const auto& entry : fs::directory_iterator(captures + "/" + folder))
            if (!entry.path().filename().string().starts_with("."))
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    static std::string bytes(const std::string& path) {
        // A file that can't be opened reads as an empty string, so the folder's names are compared
        // before its contents.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // These are paths without folders: screen() creates raw as needed, and shots has to be absent
    // until something is filed, since refused calls are tested by its absence.
    fs::path raw = temp.file("raw");
    std::string shots = temp.file("shots");
    std::string captures = temp.file("shots/captures");
};

TEST_F(FileCapturesTool, FilesCapturesByTheirFoldersThenChecksThem) {
    // b.png is written before a.png, so numbering by time of creation would give the opposite
    // result from numbering by name.
    const auto second = screen("en-US/iphone/b.png", "Track every habit");
    const auto first = screen("en-US/iphone/a.png", "Plan your day");
    fs::create_directories(raw / "de-DE/ipad");
    // Its size can be read, its pixels can't.
    testing::writePNGHeader((raw / "de-DE/ipad/Shot.JPG").string(), 2064, 2752);

    // The devices argument has to name both folders in use, iphone and ipad. Locales are left out
    // and come from the listing saved in the constructor.
    const auto answer = file({{"devices", {"iphone", "ipad"}}});
    EXPECT_TRUE(answer.text.starts_with("Checked 3 captures; 1 need attention.\n")) << answer.text;
    const auto out = jsonAfterFirstLine(answer);
    // The unreadable ipad image is counted among the filed and the checked: 1 + 2 = 3. Failing the
    // check doesn't keep a capture from being filed.
    EXPECT_EQ(out["filed"], (json{{"de-DE/ipad", 1}, {"en-US/iphone", 2}}));
    EXPECT_EQ(out["checked"], 3);
    EXPECT_EQ(out["notes"], json::array());
    // An assertion that ends the test, because the next line reads element 0.
    ASSERT_EQ(out["problems"].size(), 1u);
    EXPECT_TRUE(out["problems"][0].get<std::string>().starts_with(
        "de-DE/ipad/01.jpg: Lumo couldn't read this image ("))
        << out["problems"];
    // Parsing and dumping again must reproduce the text exactly. That holds because the JSON
    // library keeps object keys sorted and doesn't escape slashes, so the answer has to use the
    // same two-space layout.
    EXPECT_EQ(answer.text.substr(answer.text.find('\n') + 1), out.dump(2))
        << "keys sorted, slashes as they are";

    // Name order decides the numbers; the source stays where it was.
    EXPECT_EQ(namesIn("en-US/iphone"), (std::vector<std::string>{"01.png", "02.png"}));
    EXPECT_EQ(bytes(captures + "/en-US/iphone/01.png"), bytes(first));
    EXPECT_EQ(bytes(captures + "/en-US/iphone/02.png"), bytes(second));
    // Shot.JPG loses its name and the capitals of its extension, but stays a jpg although its
    // bytes are a PNG header.
    EXPECT_EQ(namesIn("de-DE/ipad"), std::vector<std::string>{"01.jpg"});
    EXPECT_TRUE(fs::exists(first));
    EXPECT_EQ(CaptureCheck::load(captures, CaptureCheck::checkFile)->entries.size(), 3u);
    EXPECT_EQ(setting("screenshotDevices"), "iphone,ipad");
    EXPECT_EQ(setting("screenshotFolder"), shots);

    // The captures folder itself only re-checks what is there.
    const auto again = jsonAfterFirstLine(file({{"source", captures}}));
    EXPECT_EQ(again["filed"], (json{{"de-DE/ipad", 1}, {"en-US/iphone", 2}}));
    EXPECT_EQ(again["checked"], 3);
    EXPECT_EQ(namesIn("en-US/iphone"), (std::vector<std::string>{"01.png", "02.png"}));
}

TEST_F(FileCapturesTool, OneCaptureThatCantBePlacedFilesNothing) {
    screen("en-US/iphone/a.png", "Plan your day");
    // Lies outside any locale folder, so its language has to be read from the picture; its device
    // is no problem.
    screen("phone.png", "Plan your day");
    testing::writePNGHeader((raw / "square.png").string(), 100, 100);

    // Two English locales are passed so that a screen read as en fits both and can't be placed.
    const auto answer = file({{"devices", {"iphone", "ipad"}}, {"locales", {"en-US", "en-GB"}}});
    EXPECT_TRUE(answer.text.starts_with("Checked 0 captures; 2 need attention.\n")) << answer.text;
    // a.png could be placed and isn't among the problems, yet checked is 0 and filed is empty: two
    // bad captures hold back the good one. Each problem names the full path and the folder that
    // would settle it.
    EXPECT_EQ(
        jsonAfterFirstLine(answer),
        (json{
            {"checked", 0},
            {"filed", json::object()},
            {"notes", json::array()},
            {"problems",
             {(raw / "phone.png").string() +
                  ": reads as en, which fits en-US and en-GB. Put it in a folder named after its locale.",
              (raw / "square.png").string() +
                  ": 100×100 doesn't match one of iphone, ipad by shape. Put it in a folder named after its "
                  "device."}}}));
    EXPECT_FALSE(fs::exists(captures));
}

TEST_F(FileCapturesTool, NamedFoldersAreMadeAbsoluteAndOnlyCatalogNamesAreWritten) {
    // Points ~ at the temporary folder for the length of this test, so that ~/raw leads to the
    // captures drawn here.
    const testing::ScopedEnvironment home("HOME", temp.path().string());
    // An id the catalog lacks names no folder: the capture goes by its size.
    screen("en-GB/watch-ish/a.png", "Plan your day");
    // The .. and the closing slash must be resolved away. Of the names given, en-gb is accepted
    // and written as en-GB, while watch-ish and xx are passed over without an error because a
    // usable name stands beside each.
    const auto answer = file(
        {{"source", "~/raw/../raw/"}, {"devices", {"watch-ish", "iphone"}}, {"locales", {"en-gb", "xx"}}});
    EXPECT_TRUE(answer.text.starts_with("Filed and checked 1 captures; all pass.\n")) << answer.text;
    EXPECT_EQ(jsonAfterFirstLine(answer)["filed"], (json{{"en-GB/iphone", 1}}));
    // The empty name lists the captures folder itself: the check record and one locale, with no
    // folder for xx.
    EXPECT_EQ(namesIn(""), (std::vector<std::string>{"check.json", "en-GB"}));
    EXPECT_EQ(namesIn("en-GB"), std::vector<std::string>{"iphone"});
}

TEST_F(FileCapturesTool, ARefusedCallStoresAndMovesNothing) {
    // A valid capture lies ready, so each refusal comes from the one argument its case changes and
    // not from an empty source.
    screen("en-US/iphone/a.png", "Plan your day");
    fs::create_directories(temp.file("real"));
    fs::create_directory_symlink(temp.file("real"), temp.file("linked"));
    // Each case replaces one argument. Null counts as missing and blanks as empty;
    // /etc/../usr/share is resolved before it is judged; a link is refused with its target named;
    // a file given as source is reported as no folder. The index in locales[1] counts from 0.
    const struct {
        json arguments;
        std::string text;
    } cases[] = {
        {{{"source", nullptr}}, "Unexpected data: Missing source"},
        {{{"source", " \t"}}, "Unexpected data: source is empty. Pass the absolute path of the folder with the captures."},
        {{{"source", 5}}, "Unexpected data: source must be a string, not 5."},
        {{{"source", "/etc/../usr/share"}},
         "Unexpected data: /usr/share is a system folder; Lumo doesn't take captures from there. Pass the "
         "folder you "
         "saved them in."},
        {{{"source", temp.file("linked")}},
         "Unexpected data: " + temp.file("linked") + " is reached through the symbolic link " +
             temp.file("linked") + ". Pass the folder it leads to (" + temp.file("real") + ") instead."},
        {{{"locales", {"en-US", "../x"}}},
         "Unexpected data: locales[1] \"../x\" isn't an App Store locale code. Use one like de-DE or pt-BR; "
         "a name "
         "can't hold \"/\" or begin with \".\"."},
        {{{"devices", "iphone"}}, "Unexpected data: devices must be an array of strings, not a string."},
        {{{"folder", "/"}},
         "Unexpected data: / is a system folder; screenshots can't go there. Pass a folder of your own, such "
         "as one "
         "beside the app's Xcode project."},
        {{{"source", temp.file("none")}},
         "Unexpected data: There is no folder at " + temp.file("none") +
             ". Pass the folder you saved the captures in."},
        {{{"source", raw.string() + "/en-US/iphone/a.png"}},
         "Unexpected data: There is no folder at " + raw.string() +
             "/en-US/iphone/a.png. Pass the folder you saved the captures in."},
        {{{"source", "raw"}},
         "Unexpected data: source \"raw\" is a relative path. Pass the folder's full path, starting with / "
         "or ~."},
        {{{"folder", "shots"}},
         "Unexpected data: folder \"shots\" is a relative path. Pass the folder's full path, starting with / "
         "or ~."},
    };
    for (const auto& [arguments, text] : cases) {
        // Sets working values first and lays the case over them, so a case that changes the folder
        // still has a good source and device.
        json extra = {{"devices", {"iphone"}}, {"source", raw.string()}};
        extra.update(arguments);
        EXPECT_EQ(file(extra), (testing::ToolAnswer{text, true})) << arguments;
        // Checked after every case, so a setting or folder left behind is pinned on the call that
        // made it.
        EXPECT_FALSE(setting("screenshotDevices")) << arguments;
        EXPECT_FALSE(setting("screenshotFolder")) << arguments;
        EXPECT_FALSE(fs::exists(shots)) << arguments;
    }
    EXPECT_TRUE(fs::exists(raw / "en-US/iphone/a.png"));
}

// A file named captures in the screenshot folder is named in a sentence, before anything is stored
// or moved.
TEST_F(FileCapturesTool, AFileWhereTheCapturesFolderBelongsIsNamedAndNothingMoves) {
    const auto capture = screen("en-US/iphone/a.png", "Plan your day");
    fs::create_directories(shots);
    // Creates an ordinary file at the path where the captures folder would go. Its parent has to
    // be made first, because opening a stream creates no folders.
    std::ofstream(captures) << "notes";
    EXPECT_EQ(file({{"devices", {"iphone"}}}),
              (testing::ToolAnswer{"Unexpected data: The captures folder " + captures +
                                       " is a file, not a folder, so no capture can be filed there. Move or rename "
                                       "that file, then file the captures again.",
                                   true}));
    EXPECT_FALSE(setting("screenshotDevices"));
    EXPECT_FALSE(setting("screenshotFolder"));
    EXPECT_TRUE(fs::is_regular_file(captures));
    EXPECT_TRUE(fs::exists(capture));
}

// Without a listing read or saved and without drafts, Lumo knows none of the app's listing
// languages: the call says so and what to do, instead of refusing each capture for a reason it
// doesn't have.
TEST_F(FileCapturesTool, WithoutKnownListingLanguagesTheCallSaysWhatToPass) {
    // Removes the listing that the constructor saved, which leaves the app without known
    // languages.
    store.setAppSetting("a", "listingSnapshot", std::nullopt, now);
    screen("en-US/iphone/01.png", "Plan your day");
    EXPECT_EQ(file({{"devices", {"iphone"}}}),
              (testing::ToolAnswer{"Unexpected data: Lumo doesn't know Habit Hero's listing languages on this "
                                   "computer: no listing could be read from App Store Connect, and no copy of it "
                                   "or listing draft is saved here. So no capture can be filed under a locale. "
                                   "Pass locales, such as [\"en-US\"], or have the owner open the app in Lumo "
                                   "while App Store Connect is reachable so its listing is saved, then file the "
                                   "captures again.",
                                   true}));
    // Here no code given is usable, so the call is refused with the codes repeated. In the test
    // with en-gb and xx one good code was enough to go on.
    EXPECT_EQ(file({{"devices", {"iphone"}}, {"locales", {"xx", "en-ZZ"}}}),
              (testing::ToolAnswer{"Unexpected data: None of the locales given (xx, en-ZZ) is an App Store listing "
                                   "locale, so no capture can be filed under one. Pass codes such as en-US or "
                                   "de-DE, then file the captures again.",
                                   true}));
    EXPECT_FALSE(setting("screenshotDevices"));
    EXPECT_FALSE(fs::exists(shots));

    // Locales passed by the caller stand in for the listing: the same capture that was refused
    // twice is now filed.
    const auto answer = file({{"devices", {"iphone"}}, {"locales", {"en-US"}}});
    EXPECT_EQ(jsonAfterFirstLine(answer)["filed"], (json{{"en-US/iphone", 1}})) << answer.text;
}

} // namespace
} // namespace lumo
