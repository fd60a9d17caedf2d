// screenshot_flow and import_source_screenshots, called as an agent calls them.
#include "fakes/ImageFixtures.h"
#include "mcp/ScreenshotToolsFixture.h"
#include "screenshots/ScreenshotCopy.h"

#include <filesystem>
#include <fstream>

namespace lumo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Lines = std::vector<std::string>;

// Calls screenshot_flow through the server's dispatch and checks both of its effects: the answer,
// a line of advice followed by a JSON object of steps, and the settings the call leaves on app a.
// The constructor stores the listing's languages, which the tool uses when a call names none. The
// import tests further down have their own fixture, which also keeps captures on disk and reads
// back the filed images and stored words.
class ScreenshotFlowTool : public testing::ScreenshotToolsFixture {
protected:
    ScreenshotFlowTool() { setSetting("listingSnapshot", R"([{"locale":"en-US"},{"locale":"de-DE"}])"); }

    // Returns a copy of the step. An unknown id gives null, and indexing that null temporary with
    // a key gives null again, so a missing step shows as a failed comparison and not as a crash.
    json flowStep(const json& flow, const std::string& id) {
        for (const auto& step : flow["steps"])
            if (step["id"] == id) return step;
        return json();
    }
};

TEST_F(ScreenshotFlowTool, AFreshAppListsTheStepsThatCanBeTakenNow) {
    const auto answer = call("screenshot_flow", {{"app_id", "a"}, {"devices", {"iphone"}}});
    // The brace is part of the check: the JSON must begin right on the second line, where
    // jsonAfterFirstLine starts to parse.
    EXPECT_TRUE(answer.text.starts_with("Ready now: app-text, words\n{")) << answer.text;
    const auto flow = jsonAfterFirstLine(answer);
    EXPECT_EQ(flow["app"], "a");
    EXPECT_EQ(flow["finished"], temp.file("Screenshots/a"));
    EXPECT_EQ(flow["captures"], temp.file("Screenshots/a/captures"));
    Lines ids;
    for (const auto& step : flow["steps"]) ids.push_back(step["id"]);
    EXPECT_EQ(ids, (Lines{"app-text", "hard-coded-text", "words", "capture", "check-captures", "design-source",
                          "style", "design", "upload"}));
    EXPECT_EQ(flowStep(flow, "app-text")["details"],
              json({"Lumo doesn't know the app's Xcode project yet. Call set_string_catalog with its .xcodeproj."}));
    EXPECT_EQ(flowStep(flow, "hard-coded-text")["state"], "done");
    EXPECT_EQ(flowStep(flow, "capture")["details"],
              json({"Waiting for: Translate the app", "en-US/iphone: no captures yet"}));
    EXPECT_EQ(setting("screenshotDevices"), "iphone");
    EXPECT_FALSE(setting("acceptedTextHints"));
}

TEST_F(ScreenshotFlowTool, LocalesAreTakenInAppleFormAndUnknownOnesDropped) {
    // An English-only catalog: the app-text step names every other locale the flow is built for.
    std::ofstream(temp.file("Localizable.xcstrings")) << R"({"sourceLanguage": "en", "version": "1.0", "strings": {}})";
    setSetting("stringCatalog", temp.file("Localizable.xcstrings"));
    // The plain auto return type makes the result a copy; a reference would point into the
    // temporary step and dangle.
    const auto appText = [&](const json& requested) {
        auto arguments = json{{"app_id", "a"}};
        // Null stands for leaving the key out altogether, which is what makes the tool turn to the
        // listing's languages.
        if (!requested.is_null()) arguments["locales"] = requested;
        return flowStep(jsonAfterFirstLine(call("screenshot_flow", arguments)), "app-text")["details"];
    };
    EXPECT_EQ(appText(nullptr), json({"de-DE: not in the app yet"}));
    // Traced by entry: de becomes de-DE, EN-us becomes en-US and is the catalog's own language, so
    // nothing is missing, JA becomes ja, zz is dropped, and the second de gives de-DE again. Order
    // is kept and repeats aren't merged.
    EXPECT_EQ(appText({"de", "EN-us", "JA", "zz", "de"}),
              json({"de-DE: not in the app yet", "ja: not in the app yet", "de-DE: not in the app yet"}));
    // No fallback to the listing's languages when none is known.
    EXPECT_EQ(appText({"zz"}), json::array());
}

TEST_F(ScreenshotFlowTool, AcceptedTextsJoinTheStoredListSorted) {
    setSetting("acceptedTextHints", "b");
    EXPECT_FALSE(call("screenshot_flow", {{"app_id", "a"}, {"accept_texts", {"App/Home.swift:3", "", "b", "a"}}}).isError);
    // The setting is one string with a line per text. The stored b and the sent b merge into one,
    // the empty text sorts first and leaves only its line break, and byte order puts the capital A
    // before the small a.
    EXPECT_EQ(setting("acceptedTextHints"), "\nApp/Home.swift:3\na\nb") << "the empty text is an empty line";
}

TEST_F(ScreenshotFlowTool, AFolderThatIsNotThereIsNamedAndNotKept) {
    EXPECT_TRUE(call("screenshot_flow", {{"app_id", "a"}}).text.starts_with("Ready now: "))
        << "the app's own folder, not there yet, is no typo";
    const auto missing = temp.file("shots-typo");
    // A missing folder doesn't fail the call. The notice is put before the usual answer, and the
    // setting stays unset.
    const auto answer = call("screenshot_flow", {{"app_id", "a"}, {"folder", missing}});
    EXPECT_TRUE(answer.text.starts_with("There is no folder at " + missing +
                                        ", so it isn't kept as the app's screenshot folder. Check the path, or "
                                        "create the folder first.\nReady now: app-text, words\n{"))
        << answer.text;
    EXPECT_FALSE(setting("screenshotFolder"));

    fs::create_directories(missing);
    EXPECT_TRUE(call("screenshot_flow", {{"app_id", "a"}, {"folder", missing}}).text.starts_with("Ready now: "));
    EXPECT_EQ(setting("screenshotFolder"), missing);
}

// A refused call stores nothing: not the canvases, the folder or the accepted texts.
TEST_F(ScreenshotFlowTool, ARefusedCallStoresNothing) {
    const struct {
        json arguments;
        std::string text;
    } cases[] = {
        {{{"accept_texts", {"ok", "two\nlines"}}},
         "Unexpected data: accept_texts[1] \"two\\nlines\" holds a line break; accept each line of it as its own text."},
        {{{"accept_texts", "PRO"}}, "Unexpected data: accept_texts must be an array of strings, not a string."},
        {{{"locales", {"../x"}}},
         "Unexpected data: locales[0] \"../x\" isn't an App Store locale code. Use one like de-DE or pt-BR; a name "
         "can't hold \"/\" or begin with \".\"."},
        {{{"folder", "/"}},
         "Unexpected data: / is a system folder; screenshots can't go there. Pass a folder of your own, such as "
         "one beside the app's Xcode project."},
    };
    for (const auto& c : cases) {
        auto arguments = c.arguments;
        arguments["app_id"] = "a";
        // Every case also sends a valid device. The first test shows that an accepted call stores
        // it, so its absence afterwards shows that the refusal held back the whole call and not
        // just the bad argument.
        arguments["devices"] = {"ipad"};
        // The case about the folder keeps its own value, since overwriting / would leave nothing
        // to refuse.
        if (!arguments.contains("folder")) arguments["folder"] = temp.file("shots");
        EXPECT_EQ(call("screenshot_flow", arguments), (testing::ToolAnswer{c.text, true})) << arguments.dump();
        EXPECT_FALSE(setting("screenshotDevices"));
        EXPECT_FALSE(setting("screenshotFolder"));
        EXPECT_FALSE(setting("acceptedTextHints"));
    }
}

// Points the app's screenshot folder at shots and prepares four captures in a separate folder, in.
// The canvas folder isn't created here, so a test can tell from its existence whether an import
// filed anything.
class ImportSourceScreenshotsTool : public testing::ScreenshotToolsFixture {
protected:
    ImportSourceScreenshotsTool() {
        setSetting("screenshotFolder", temp.file("shots"));
        fs::create_directories(temp.file("in"));
        for (uint32_t index = 1; index <= 4; ++index)
            testing::writePNGHeader(capture(index), 1290, 2796 + index);
    }

    std::string capture(uint32_t index) const { return temp.file("in/shot" + std::to_string(index) + ".png"); }
    std::string canvasFolder() const { return temp.file("shots/captures/en-US/iphone"); }

    // Pairs the headline at position i with capture i + 1, so the second headline goes with
    // shot2.png. Starting from json::array() makes an empty list [] and not null, which the case
    // without captures needs.
    json shots(const Lines& headlines) const {
        auto list = json::array();
        for (std::size_t i = 0; i < headlines.size(); ++i)
            list.push_back({{"path", capture(static_cast<uint32_t>(i) + 1)}, {"headline", headlines[i]}});
        return list;
    }

    testing::ToolAnswer import(const std::string& device, const json& list, const std::string& appID = "a") {
        return call("import_source_screenshots", {{"app_id", appID}, {"device", device}, {"shots", list}});
    }

    // Call this only after an import that succeeded, as directory_iterator throws when the folder
    // is missing. Directory order is unspecified, hence the sort.
    Lines filed() const {
        Lines names;
        for (const auto& entry : fs::directory_iterator(canvasFolder())) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ImportSourceScreenshotsTool, FilesTheCapturesAndTheirWordsOnceAndAgainUnchanged) {
    const testing::ToolAnswer filed3{"Filed 3 source captures and their titles at " + canvasFolder() + ".", false};
    auto list = shots({"Track habits", "See streaks", "Stay on time"});
    list[0]["subheadline"] = "";
    EXPECT_EQ(import("iphone", list), filed3);
    EXPECT_EQ(filed(), (Lines{"01.png", "02.png", "03.png"}));
    const auto words = ScreenshotCopy::load("a", store).sets.at("en-US");
    EXPECT_EQ(words.version, 1);
    EXPECT_EQ(words.author, agent);
    ASSERT_EQ(words.items.size(), 3u);
    EXPECT_EQ(words.items[1].headline, "See streaks");
    EXPECT_EQ(words.items[1].canvas, "iphone");
    EXPECT_EQ(words.items[0].subheadline, "") << "an empty subheadline is kept as sent";
    EXPECT_EQ(words.items[1].subheadline, std::nullopt);
    EXPECT_NE(setting("screenshotDevices")->find("iphone"), std::string::npos);

    // A minute passes, so words written again would have a new time to carry. The repeated import
    // must give the same answer and leave the stored set equal to the first, version 1 included.
    clock.advance(60);
    EXPECT_EQ(import("iphone", list), filed3);
    EXPECT_EQ(ScreenshotCopy::load("a", store).sets.at("en-US"), words);
}

TEST_F(ImportSourceScreenshotsTool, RefusalsLeaveTheWordsAndFilesAsTheyWere) {
    const std::string select = "Unexpected data: Select an app, a supported canvas and one to ten captures.";
    const std::string third = "Unexpected data: Capture 3 needs a readable PNG or JPEG and a headline: ";
    // Builds three good shots and spoils one field of the third. These messages count captures
    // from one, while the type error in the last case counts from zero, as in shots[0].
    const auto thirdWith = [&](const char* key, const char* value) {
        auto list = shots({"A", "B", "C"});
        list[2][key] = value;
        return list;
    };
    const struct {
        std::string device;
        json shots;
        std::string appID;
        std::string text;
    } cases[] = {
        {"iphone", shots({"A"}), "nobody", select},
        {"iPhone", shots({"A"}), "a", select},
        {"iphone", json::array(), "a", select},
        {"iphone",
         {shots({"A"})[0], shots({"A", "B"})[1], {{"path", temp.file("in/shot3.gif")}, {"headline", "C"}}},
         "a",
         third + "there is no file at " + temp.file("in/shot3.gif") + "."},
        {"iphone", thirdWith("headline", "  "), "a", third + "its headline is empty."},
        {"iphone", thirdWith("path", "  "), "a", third + "its path is empty."},
        {"iphone",
         {{{"path", 7}, {"headline", "A"}}},
         "a",
         "Unexpected data: shots[0].path must be a string, not 7."},
    };
    // These cases must run before the successful import below, because they check that no words,
    // devices or canvas folder exist at all.
    for (const auto& c : cases) {
        EXPECT_EQ(import(c.device, c.shots, c.appID), (testing::ToolAnswer{c.text, true})) << c.device;
        EXPECT_FALSE(setting("screenshotCopy"));
        EXPECT_FALSE(setting("screenshotDevices"));
        EXPECT_FALSE(fs::exists(temp.file("shots/captures/en-US/iphone")));
    }

    ASSERT_FALSE(import("iphone", shots({"A", "B"})).isError);
    const auto words = ScreenshotCopy::load("a", store).sets.at("en-US");
    // The first two captures and headlines match what is filed, but the third has no counterpart,
    // so the set counts as a different one. Neither 03.png nor a third headline may be added.
    EXPECT_EQ(import("iphone", shots({"A", "B", "C"})),
              (testing::ToolAnswer{"Unexpected data: A different capture set already exists in " + canvasFolder() +
                                       ". Choose the matching images or move the existing set before importing.",
                                   true}));
    EXPECT_EQ(ScreenshotCopy::load("a", store).sets.at("en-US"), words);
    EXPECT_EQ(filed(), (Lines{"01.png", "02.png"}));
}

} // namespace
} // namespace lumo
