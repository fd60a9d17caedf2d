// render_screenshots: real renders into a temporary screenshot folder, then the folder check.
#include "mcp/ScreenshotToolsFixture.h"
#include "platform/CaptureImages.h"
#include "screenshots/ImageHeaders.h"

#include <filesystem>

namespace lumo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Each test starts with one real capture on disk and can have the tool write into a temporary
// folder, so the drawn files can be read back.
class RenderScreenshotsTool : public testing::ScreenshotToolsFixture {
protected:
    RenderScreenshotsTool() {
        fs::create_directories(temp.file("captures/en-US/iphone"));
        // 603 by 1311 is exactly half of the 1206 by 2622 expected for the drawn iPhone
        // screenshot, so the capture has the same proportions.
        testing::writeCapturePNG(temp.file("captures/en-US/iphone/01.png"), 603, 1311);
    }

    // {locale} in the path stands for the locale being drawn, so the default finds the one capture
    // stored, that of en-US.
    json shot(const json& text, const std::string& capture = "captures/{locale}/iphone/01.png") {
        return {{"captures", {{"iphone", temp.file(capture)}}}, {"text", text}};
    }

    testing::ToolAnswer render(const json& spec, const json& extra = json::object()) {
        // extra is merged over these defaults and wins where a key occurs in both, so a test can
        // add locales or replace the folder.
        json arguments = {{"app_id", "a"}, {"spec", spec}, {"folder", temp.file("shots")}};
        arguments.update(extra);
        return call("render_screenshots", arguments);
    }
};

TEST_F(RenderScreenshotsTool, ASetDrawnForTheAppsCanvasesIsCheckedAndReady) {
    setSetting("screenshotDevices", "iphone");
    // The spec names no devices, so they come from the setting above, which the render must leave
    // as it was.
    const auto answer = render({{"shots", {shot({{"en-US", {{"headline", "Plan your day"}}}})}}});
    EXPECT_TRUE(answer.text.starts_with("Rendered and ready.\n")) << answer.text;
    const auto out = jsonAfterFirstLine(answer);
    EXPECT_EQ(out["folder"], temp.file("shots"));
    EXPECT_EQ(out["notes"], json::array());
    EXPECT_EQ(out["report"]["ready"], true);
    EXPECT_EQ(out["report"]["sets"], json::parse(R"([{"locale":"en-US","device":"iphone","count":1,"problems":[],"ok":true}])"));
    // Reads the size from the written file itself, since the sets in the report only count the
    // pictures.
    EXPECT_EQ(ImageHeaders::read(temp.file("shots/en-US/iphone/01.png")), (ImageInfo{1206, 2622, false}));
    EXPECT_EQ(setting("screenshotDevices"), "iphone");
    EXPECT_EQ(setting("screenshotFolder"), temp.file("shots"));
}

TEST_F(RenderScreenshotsTool, NotesOfWhatWasNotDrawnAreRenderProblems) {
    const json spec = {{"devices", {"iphone"}},
                       {"shots",
                        {shot({{"en-US", {{"headline", "Plan your day"}}}}),
                         shot({{"en-US", {{"headline", "Gone"}}}}, "nowhere.png")}},
                       {"style", {{"background", {"#112233"}}}}};
    // The three codes take three paths: en-us is corrected to en-US and drawn, de-DE has no
    // headline and isn't drawn, and xx is skipped.
    const auto answer = render(spec, {{"locales", {"en-us", "de-DE", "xx"}}});
    EXPECT_TRUE(answer.text.starts_with("Rendered, not ready: see renderProblems and problems.\n")) << answer.text;
    const auto out = jsonAfterFirstLine(answer);
    // de-DE appears twice because each of its two shots is noted.
    const json notes = {
        "de-DE/iphone: localized headline missing, so this screenshot wasn't drawn.",
        "de-DE/iphone: localized headline missing, so this screenshot wasn't drawn.",
        "en-us: used Apple's code en-US.",
        "en-US/iphone/02.png: no capture at " + temp.file("nowhere.png") +
            ", so this screenshot wasn't drawn. Capture it (file_captures) and render again.",
        "xx: not an App Store language code, skipped. Use one like ar-SA or pt-BR."};
    EXPECT_EQ(out["notes"], notes);
    // The correction of en-us, at index 2, takes nothing away from the result, so it is a note but
    // no problem. The other four are problems.
    json problems = notes;
    problems.erase(2);
    EXPECT_EQ(out["report"]["renderProblems"], problems);
    // en-US isn't missing although its second shot failed, because its first one was drawn.
    EXPECT_EQ(out["report"]["missing"], json({"de-DE/iphone"}));
    EXPECT_EQ(out["report"]["ready"], false);
}

TEST_F(RenderScreenshotsTool, BadSpecsAreRefusedBeforeAnythingIsDrawn) {
    // The cases go from a missing spec down to a single wrong device entry. A spec given as JSON
    // text isn't parsed, and json(11, ...) builds an array of eleven copies of one shot, one over
    // the limit of ten.
    const struct {
        json arguments;
        std::string text;
    } cases[] = {
        {{{"app_id", "a"}}, "Unexpected data: Missing spec"},
        {{{"app_id", "a"}, {"spec", "{\"shots\":[]}"}}, "Unexpected data: spec must be an object with devices, shots and style, not a string."},
        {{{"app_id", "a"}, {"spec", {{"shots", json::array({json::object()})}}}},
         "Unexpected data: ScreenshotSetSpec.Shot: \"captures\" is missing."},
        {{{"app_id", "a"}, {"spec", {{"shots", json(11, shot({{"en-US", {{"headline", "x"}}}}))}}}},
         "Unexpected data: spec.shots holds 11 shots; the App Store shows at most 10 per display. Render at most that "
         "many in one set."},
        {{{"app_id", "a"}, {"spec", {{"devices", {"iphone", "pixel"}}, {"shots", {shot({{"en-US", {{"headline", "x"}}}})}}}}},
         "Unknown screenshot device pixel."},
        // Devices of the wrong kind are refused by name, not replaced with the app's canvases.
        {{{"app_id", "a"},
          {"spec", {{"devices", "iphone"}, {"shots", {shot({{"en-US", {{"headline", "x"}}}})}}}}},
         "Unexpected data: spec.devices must be an array of strings, not a string."},
        {{{"app_id", "a"},
          {"spec", {{"devices", {"iphone", 7}}, {"shots", {shot({{"en-US", {{"headline", "x"}}}})}}}}},
         "Unexpected data: spec.devices[1] must be a string, not 7."},
        {{{"app_id", "a"},
          {"spec",
           {{"devices", json::object({{"id", "iphone"}})},
            {"shots", {shot({{"en-US", {{"headline", "x"}}}})}}}}},
         "Unexpected data: spec.devices must be an array of strings, not an object."},
    };
    for (const auto& c : cases) {
        const auto answer = call("render_screenshots", c.arguments);
        EXPECT_TRUE(answer.isError);
        EXPECT_EQ(answer.text, c.text);
    }
    // None of these calls names a folder, so the check looks for Screenshots in the temporary
    // directory, not for the shots folder the other tests use.
    EXPECT_FALSE(fs::exists(temp.file("Screenshots")));
}

TEST_F(RenderScreenshotsTool, TheFolderIsRememberedOnlyByARenderThatSucceeds) {
    const auto words = shot({{"en-US", {{"headline", "Plan your day"}}}});
    // One unknown device refuses the whole render, even beside a valid one, and the folder passed
    // with it isn't stored.
    EXPECT_EQ(render({{"devices", {"iphone", "pixel"}}, {"shots", {words}}}),
              (testing::ToolAnswer{"Unknown screenshot device pixel.", true}));
    EXPECT_FALSE(setting("screenshotFolder"));
    EXPECT_FALSE(render({{"devices", {"iphone"}}, {"shots", {words}}}).isError);
    EXPECT_EQ(setting("screenshotFolder"), temp.file("shots"));
}

} // namespace
} // namespace lumo
