// screenshot_text_space: the canvas, the words measured, the measuring look and the answer's form.
#include "mcp/ScreenshotToolsFixture.h"
#include "platform/CaptureImages.h"
#include "screenshots/ScreenshotDevice.h"
#include "screenshots/ScreenshotRenderer.h"
#include "screenshots/ScreenshotCopy.h"
#include "screenshots/TextSpace.h"

#include <fstream>

namespace lumo {
namespace {

using nlohmann::json;

// Each test asks how much room texts need on one canvas and reads the answer in two parts: a line
// naming the canvas and the tallest text, then a JSON list of measured records. The texts come
// with the call or from the words that approveWords stores for the app. One test also renders the
// same headline and compares the drawn pixels with the measured numbers.
class ScreenshotTextSpaceTool : public testing::ScreenshotToolsFixture {
protected:
    testing::ToolAnswer space(const json& arguments) { return call("screenshot_text_space", arguments); }

    // The approved words of en-US and, written from them, de-DE (approved) and fr-FR (not approved).
    void approveWords() {
        ScreenshotCopy copy;
        // Adds a locale to the copy held outside, so every use has to come before the save, which
        // writes the three sets together.
        const auto set = [&](const std::string& locale, std::vector<ScreenshotCopy::Item> items, bool approved) {
            ScreenshotCopy::LocaleSet made{locale, std::move(items), "claude", now, 1, std::nullopt, std::nullopt,
                                           std::nullopt, std::nullopt, std::nullopt, std::nullopt};
            if (locale != "en-US") made.sourceVersion = 1;
            // Approval is tied to a version: approvedVersion matches the set's version 1 here, and
            // leaving it unset is what makes fr-FR unapproved.
            if (approved) made.approvedVersion = 1;
            copy.sets[locale] = made;
        };
        set("en-US", {{"Plan your day", "All in one place", std::nullopt, std::nullopt}, {"Big iPad", std::nullopt, std::nullopt, "ipad"}}, true);
        set("de-DE", {{"Plane deinen Tag", std::nullopt, std::nullopt, std::nullopt}, {"iPad", std::nullopt, std::nullopt, "ipad"}}, true);
        set("fr-FR", {{"Planifiez", std::nullopt, std::nullopt, std::nullopt}}, false);
        ScreenshotCopy::save(copy, "a", store, now);
    }
};

TEST_F(ScreenshotTextSpaceTool, TheCanvasComesFromTheDeviceElseWidthAndHeight) {
    const json texts = {{"de", {{"headline", "Hallo"}}}};
    // The device decides even when a width and height are sent too. A single object is taken as a
    // list of one, which is why an error below speaks of texts.de[0], and de comes back as de-DE.
    EXPECT_TRUE(space({{"device", "ipad"}, {"width", 100}, {"height", 100}, {"texts", texts}})
                    .text.starts_with("Canvas 2064\u00d72752. Tallest text: de-DE, the app screen can start at y="));
    // The first case has no texts either, yet the canvas is refused, so that is checked first. An
    // id no app has counts as none given, hence Missing texts, while the known app a gets advice
    // on approval because this test stores no words.
    const struct {
        json arguments;
        std::string text;
    } refusals[] = {
        {{{"width", 1206}}, "Give device, or width and height."},
        {{{"device", "IPAD"}, {"texts", texts}}, "Unknown device IPAD."},
        {{{"width", 0}, {"height", 100}, {"texts", texts}}, "width must be a whole number of pixels from 1 to 10000, not 0."},
        {{{"width", 100}, {"height", 1e9}, {"texts", texts}},
         "height must be a whole number of pixels from 1 to 10000, not 1000000000."},
        {{{"device", "iphone"}, {"texts", texts}, {"width_share", 3}}, "width_share must be a number above 0 and at most 1, not 3."},
        {{{"device", "iphone"}, {"texts", texts}, {"padding_share", -0.1}},
         "padding_share must be a number above 0 and at most 0.4, not -0.1."},
        {{{"device", "iphone"}, {"texts", texts}, {"headline_size", 0}}, "headline_size must be a number above 0 and at most 0.5, not 0."},
        {{{"device", "iphone"}, {"texts", texts}, {"width_share", "0.5"}}, "width_share must be a number, not a string."},
        {{{"device", "iphone"}}, "Missing texts"},
        {{{"device", "iphone"}, {"app_id", "nobody"}}, "Missing texts"},
        {{{"device", "iphone"}, {"texts", {{"de", "plain"}}}}, "texts.de must be an array of objects, not a string."},
        {{{"device", "iphone"}, {"texts", {{"de", {{"headline", 5}}}}}}, "texts.de[0].headline must be a string, not 5."},
        {{{"device", "iphone"}, {"app_id", "a"}},
         "No approved screenshot words yet. Agree them first (propose_screenshot_copy \u2192 review \u2192 owner "
         "approval), or pass texts to try wording out."},
    };
    for (const auto& refusal : refusals)
        EXPECT_EQ(space(refusal.arguments), (testing::ToolAnswer{"Unexpected data: " + refusal.text, true}))
            << refusal.arguments.dump();
}

TEST_F(ScreenshotTextSpaceTool, RecordsFollowTheKeysAndTheTallestIsTheFirstOfTheHighest) {
    // These JSON objects are kept sorted by key, so fr-FR comes after de-DE though it is written
    // first. The records are two for de-DE, one for fr-FR and none for the empty ja list.
    const auto answer = space({{"device", "iphone"},
                               {"texts",
                                {{"fr-FR", {{"headline", "Planifiez votre journée"}}},
                                 {"de-DE",
                                  {{{"headline", "Plane deinen Tag und jede Woche und jeden Monat im Voraus"},
                                    {"subheadline", "Alles an einem Ort"}},
                                   {{"headline", "Kurz"}}}},
                                 {"ja", json::array()}}}});
    const auto records = jsonAfterFirstLine(answer);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0]["locale"], "de-DE");
    EXPECT_EQ(records[1]["locale"], "de-DE");
    EXPECT_EQ(records[2]["locale"], "fr-FR");
    EXPECT_EQ(records[0]["headlineSize"], 103); // 0.085 of 1206
    EXPECT_EQ(records[0]["boxWidth"], 1037);    // 0.86 of 1206
    EXPECT_GT(records[0]["subheadlineLines"], 0);
    EXPECT_EQ(records[1]["subheadlineLines"], 0);
    EXPECT_GT(records[0]["screenCanStartAt"], records[1]["screenCanStartAt"]);
    EXPECT_EQ(answer.text.substr(0, answer.text.find('\n')),
              "Canvas 1206\u00d72622. Tallest text: de-DE, the app screen can start at y=" +
                  std::to_string(records[0]["screenCanStartAt"].get<int64_t>()) +
                  " px. Use one layout per set that fits the tallest language, or adjust per language.");

    // Without any record there is no tallest locale, so the line shows a dash and 0.
    const auto empty = space({{"width", 1000}, {"height", 2000}, {"texts", {{"de", json::array()}}}});
    EXPECT_EQ(empty.text, "Canvas 1000\u00d72000. Tallest text: -, the app screen can start at y=0 px. Use one layout "
                          "per set that fits the tallest language, or adjust per language.\n[]");
}

// The rows of the headline's white ink above the device, top and bottom; the subheadline's colour
// and the dark background and frame are not white.
std::pair<int, int> headlineInkRows(const std::string& png) {
    const lumo::testing::DecodedPNG image(png);
    int top = -1, bottom = -1;
    // Only the top quarter is read, to keep to the rows above the device. On the iphone canvas
    // 2622 / 4 is cut down to 655, so the scan covers rows 0 to 654.
    for (int y = 0; y < image.height() / 4; ++y)
        for (int x = 0; x < image.width(); ++x) {
            const auto [red, green, blue] = image.pixel(x, y);
            // All three channels must reach 240, so dimmer pixels at smoothed letter edges don't
            // count as ink.
            if (red < 240 || green < 240 || blue < 240) continue;
            // The first row with ink sets top for good, and each later one moves bottom. One white
            // pixel settles a row, so the scan leaves it there.
            if (top < 0) top = y;
            bottom = y;
            break;
        }
    return {top, bottom};
}

// The tool measures what a render with a layout draws on the same canvas: box 0.86 of the width,
// headline 0.085 of the shorter side, in portrait and landscape alike.
TEST_F(ScreenshotTextSpaceTool, TheAdviceIsWhatTheRenderDrawsOnEveryCanvas) {
    lumo::testing::writeCapturePNG(temp.file("capture.png"), 600, 900);
    ScreenshotStyle look;
    look.textAlignment = "center";
    look.layout = ScreenshotLayout{};
    // Font sizes are rounded, but box widths are cut down. For iphone 0.085 of 1206 is 102.51,
    // giving 103. For ipad-landscape, the ipad canvas on its side, 0.085 of 2064 is 175.44, giving
    // 175, and 0.86 of 2752 is 2366.72, giving 2366.
    const struct {
        std::string device;
        int64_t headlineSize, boxWidth;
    } canvases[] = {{"iphone", 103, 1037}, {"ipad-landscape", 175, 2366}, {"mac", 153, 2476}};
    for (const auto& canvas : canvases) {
        const auto advice =
            jsonAfterFirstLine(space({{"device", canvas.device}, {"texts", {{"en-US", {{"headline", "HHH"}}}}}}))[0];
        EXPECT_EQ(advice["headlineSize"], canvas.headlineSize) << canvas.device;
        EXPECT_EQ(advice["boxWidth"], canvas.boxWidth) << canvas.device;
        // The ink check below needs a single line, since a second one would stretch the span from
        // top to bottom.
        EXPECT_EQ(advice["headlineLines"], 1) << canvas.device;

        const ScreenshotShot shot{temp.file("capture.png"), "HHH", std::nullopt, "framed", std::nullopt};
        const std::string png = temp.file(canvas.device + ".png");
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete when headlineInkRows opens it. A named stream could still hold unwritten bytes.
        std::ofstream(png, std::ios::binary) << ScreenshotRenderer::drawShot(shot, *ScreenshotDevice::find(canvas.device), look, "en-US").png;
        const auto [top, bottom] = headlineInkRows(png);
        // Stops when no ink was found, as -1 and -1 would pass for a height of one row. With both
        // end rows counted, the tolerance below accepts about 62 to 82 rows for iphone's 103.
        ASSERT_GE(top, 0) << canvas.device;
        // Capital letters stand about 0.7 of the font size tall.
        EXPECT_NEAR(static_cast<double>(bottom - top + 1) / canvas.headlineSize, 0.7, 0.1) << canvas.device;
        EXPECT_LT(bottom, advice["screenCanStartAt"].get<int>()) << canvas.device;

        const auto sized = jsonAfterFirstLine(space({{"device", canvas.device},
                                                     {"texts", {{"en-US", {{"headline", "HHH"}}}}},
                                                     {"headline_size", 0.1}}))[0];
        EXPECT_EQ(sized["boxWidth"], canvas.boxWidth) << "a size leaves the box as it is";
    }
}

TEST_F(ScreenshotTextSpaceTool, AnAppsApprovedWordsAreMeasuredOrComparedWithTheTexts) {
    approveWords();
    auto records = jsonAfterFirstLine(space({{"device", "iphone"}, {"app_id", "a"}}));
    // en-US and de-DE each have one item without a canvas and one for ipad; fr-FR isn't approved
    // and is left out. So iphone gives 2 records, while ipad gives 4, and so does a bare width and
    // height, where no device filters the items.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]["locale"], "de-DE");
    EXPECT_EQ(records[1]["locale"], "en-US");
    EXPECT_EQ(jsonAfterFirstLine(space({{"device", "ipad"}, {"app_id", "a"}})).size(), 4u);
    EXPECT_EQ(jsonAfterFirstLine(space({{"width", 1000}, {"height", 2000}, {"app_id", "a"}})).size(), 4u);

    // en-US gets no note, because its line break and its double space compare equal to single
    // spaces. fr-FR gets one although its text equals the stored one, since that set isn't
    // approved. The notes stand before the canvas line, so jsonAfterFirstLine wouldn't fit this
    // answer.
    const auto compared = space({{"device", "iphone"},
                                 {"app_id", "a"},
                                 {"texts",
                                  {{"en-US", {{"headline", "Plan your\nday"}, {"subheadline", "All in one  place"}}},
                                   {"de-DE", {{"headline", "Plane deine Woche"}}},
                                   {"fr-FR", {{"headline", "Planifiez"}}}}}});
    EXPECT_TRUE(compared.text.starts_with(
        "de-DE: differs from the approved words. Use them exactly (line breaks may differ), or propose new words.\n"
        "fr-FR: these words aren't approved yet. Screenshots must use approved words (propose_screenshot_copy).\n"
        "Canvas 1206\u00d72622."))
        << compared.text;

    const json texts = {{"de-DE", {{"headline", "Plane deine Woche"}}}};
    EXPECT_EQ(space({{"device", "iphone"}, {"app_id", "nobody"}, {"texts", texts}}),
              space({{"device", "iphone"}, {"texts", texts}}))
        << "an id no app has measures the texts alone";
}

} // namespace
} // namespace lumo
