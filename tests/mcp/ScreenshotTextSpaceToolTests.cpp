// screenshot_text_space: the canvas, the words measured, the measuring look and the answer's form.
#include "mcp/ScreenshotToolsFixture.h"
#include "screenshots/ScreenshotCopy.h"
#include "screenshots/TextSpace.h"

namespace lumo {
namespace {

using nlohmann::json;

class ScreenshotTextSpaceTool : public testing::ScreenshotToolsFixture {
protected:
    testing::ToolAnswer space(const json& arguments) { return call("screenshot_text_space", arguments); }

    // The approved words of en-US and, written from them, de-DE (approved) and fr-FR (not approved).
    void approveWords() {
        ScreenshotCopy copy;
        const auto set = [&](const std::string& locale, std::vector<ScreenshotCopy::Item> items, bool approved) {
            ScreenshotCopy::LocaleSet made{locale, std::move(items), "claude", now, 1, std::nullopt, std::nullopt,
                                           std::nullopt, std::nullopt, std::nullopt, std::nullopt};
            if (locale != "en-US") made.sourceVersion = 1;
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
    EXPECT_TRUE(space({{"device", "ipad"}, {"width", 100}, {"height", 100}, {"texts", texts}})
                    .text.starts_with("Canvas 2064\u00d72752. Tallest text: de-DE, the app screen can start at y="));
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

    const auto empty = space({{"width", 1000}, {"height", 2000}, {"texts", {{"de", json::array()}}}});
    EXPECT_EQ(empty.text, "Canvas 1000\u00d72000. Tallest text: -, the app screen can start at y=0 px. Use one layout "
                          "per set that fits the tallest language, or adjust per language.\n[]");
}

// Without size arguments the measure is the render's own: in landscape the render sets its text in
// 0.3 of the width, at 0.062 of the height.
TEST_F(ScreenshotTextSpaceTool, TheMeasureIsTheRendersInEitherOrientation) {
    const json texts = {{"en-US", {{"headline", "Plan your day"}}}};
    const auto landscape = jsonAfterFirstLine(space({{"device", "ipad-landscape"}, {"texts", texts}}))[0];
    EXPECT_EQ(landscape["boxWidth"], 825);     // 0.3 of 2752
    EXPECT_EQ(landscape["headlineSize"], 128); // 0.062 of 2064
    const auto sized = jsonAfterFirstLine(
        space({{"device", "ipad-landscape"}, {"texts", texts}, {"headline_size", 0.1}, {"width_share", 0.5}}))[0];
    EXPECT_EQ(sized["boxWidth"], 1376);
    EXPECT_EQ(sized["headlineSize"], 275); // 0.1 of the width, as the render draws a layout's size
}

TEST_F(ScreenshotTextSpaceTool, AnAppsApprovedWordsAreMeasuredOrComparedWithTheTexts) {
    approveWords();
    auto records = jsonAfterFirstLine(space({{"device", "iphone"}, {"app_id", "a"}}));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]["locale"], "de-DE");
    EXPECT_EQ(records[1]["locale"], "en-US");
    EXPECT_EQ(jsonAfterFirstLine(space({{"device", "ipad"}, {"app_id", "a"}})).size(), 4u);
    EXPECT_EQ(jsonAfterFirstLine(space({{"width", 1000}, {"height", 2000}, {"app_id", "a"}})).size(), 4u);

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
}

} // namespace
} // namespace lumo
