/*
 * Checks how a set of screenshots, its styles and its shots are read from JSON and written back.
 * Decoding fills absent optional keys with defaults, encoding leaves unset ones out, and equality
 * after a round trip ties the two together. Missing required keys and wrong types must end in
 * LumoError. The renderer's failure messages are pinned here as well.
 */
#include "base/LumoError.h"
#include "screenshots/ScreenshotRenderer.h"
#include "screenshots/ScreenshotSetSpec.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace lumo {
namespace {

using nlohmann::json;

TEST(ScreenshotSetSpec, DecodesWithDefaultsAndKeepsLayoutPresence) {
    const auto empty = ScreenshotSetSpec::fromJSON(json::parse(R"({"devices": [], "shots": []})"));
    EXPECT_FALSE(empty.style);
    EXPECT_TRUE(empty.shots.empty());

    // An empty object gives the default style, whose JSON has no "layout" key because no layout is
    // set.
    const auto style = ScreenshotStyle::fromJSON(json::object());
    EXPECT_EQ(style, ScreenshotStyle{});
    EXPECT_EQ(style.toJSON(),
              json::parse(R"({"background": ["#0E3B37", "#0A2724"], "headlineColor": "#FFFFFF",
        "subheadlineColor": "#CFE7E2", "frameColor": "#050607", "textAlignment": "leading"})"));
    // A null is treated like an absent key and takes the default, whereas the empty list on the
    // next line is a value and is kept.
    EXPECT_EQ(ScreenshotStyle::fromJSON(json::parse(R"({"headlineColor": null})")).headlineColor, "#FFFFFF");
    EXPECT_TRUE(ScreenshotStyle::fromJSON(json::parse(R"({"background": []})")).background.empty());
    const auto layout =
        ScreenshotStyle::fromJSON(json::parse(R"({"layout": {"textOverImage": true}})")).layout;
    // Guards the dereference below.
    ASSERT_TRUE(layout);
    ScreenshotLayout overImage;
    overImage.textOverImage = true;
    EXPECT_EQ(*layout, overImage);
    // An empty layout object still counts as a layout, filled with defaults, which differs from
    // having none.
    EXPECT_EQ(ScreenshotStyle::fromJSON(json::parse(R"({"layout": {}})")).layout, ScreenshotLayout{});

    const auto shotSet = ScreenshotSetSpec::fromJSON(json::parse(R"({
        "devices": ["iphone"], "style": {"frameColor": "#111111"},
        "shots": [{"captures": {"iphone": "~/c/{locale}/1.png"}, "text": {"en-US": {"headline": "Plan\nless"}},
                   "template": "panorama", "next_pages": {"en-US": []}, "style": {"headlineColor": "#000000"},
                   "nextPages": {"en-US": [{"headline": "More", "subheadline": "Even more"}]},
                   "secondCaptures": {"iphone": "b.png"}}]})"));
    ASSERT_EQ(shotSet.shots.size(), 1u);
    // Only the camel-case key is read. Had "next_pages" been used, the list would be empty instead
    // of holding one page.
    EXPECT_EQ(shotSet.shots[0].nextPages->at("en-US").size(), 1u);
    // The shot's style names just a headline color, and its other fields are filled from the style
    // defaults.
    EXPECT_EQ(shotSet.shots[0].style->background, ScreenshotStyle{}.background);
    EXPECT_EQ(ScreenshotSetSpec::fromJSON(shotSet.toJSON()), shotSet);
}

TEST(ScreenshotSetSpec, RefusesMissingKeysAndWrongTypes) {
    // Each text is valid JSON with a single fault: no devices, devices as a string, a shot without
    // captures, copy as a plain string, copy without a headline, and a color as a number.
    for (const char* bad :
         {R"({"shots": []})", R"({"devices": "iphone", "shots": []})",
          R"({"devices": [], "shots": [{"text": {}}]})",
          R"({"devices": [], "shots": [{"captures": {}, "text": {"en": "Plan"}}]})",
          R"({"devices": [], "shots": [{"captures": {}, "text": {"en": {"subheadline": "x"}}}]})",
          R"({"devices": [], "shots": [], "style": {"headlineColor": 3}})"})
        EXPECT_THROW(ScreenshotSetSpec::fromJSON(json::parse(bad)), LumoError) << bad;
}

TEST(ScreenshotSetSpec, ShotsAndFailures) {
    // The two unset optionals leave no keys in the JSON, and reading it back restores them as
    // unset.
    const ScreenshotShot shot{"", "Plan less", std::nullopt, "framed", std::nullopt};
    EXPECT_EQ(shot.toJSON(),
              json::parse(R"({"capture": "", "headline": "Plan less", "template": "framed"})"));
    EXPECT_EQ(ScreenshotShot::fromJSON(shot.toJSON()), shot);
    EXPECT_STREQ(ScreenshotRenderer::Failure::unreadable("/a.png").what(), "Can't read the image at /a.png.");
    EXPECT_STREQ(ScreenshotRenderer::Failure::unknownDevice("tv").what(), "Unknown screenshot device tv.");
    EXPECT_STREQ(ScreenshotRenderer::Failure::drawing().what(), "Couldn't draw the screenshot.");
    EXPECT_EQ(ScreenshotRenderer::Failure::drawing().kind(), ScreenshotRenderer::Failure::Kind::drawing);
}

} // namespace
} // namespace lumo
