/*
 * Checks where each screenshot template puts its text and its pictures on a canvas of a given
 * size. A table pairs a template, a style, a canvas and a writing direction with the full
 * arrangement expected, and one loop compares them field by field. Small helpers build the styles
 * and compare rectangles with a tolerance. A last test pins the fallback for template names that
 * are not known.
 */
#include "ShotArrangement.h"
#include "screenshots/ScreenshotSetSpec.h"

#include <gtest/gtest.h>
#include <string>

using namespace lumo;

namespace {

using Picture = ShotArrangement::Picture;

// Positions are products of fractions such as 0.085 and the canvas size, so they are compared
// within a hundredth of a unit and not exactly. The label names the case and the box, because one
// table row can hold several rectangles.
void expectNear(const PixelRect& actual, const PixelRect& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 0.01) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.01) << what;
    EXPECT_NEAR(actual.width, expected.width, 0.01) << what;
    EXPECT_NEAR(actual.height, expected.height, 0.01) << what;
}

// Sets a layout on the style, even one whose fields are all unset. That differs from a default
// style: on the framed template an empty layout and no layout give different boxes.
ScreenshotStyle styleWith(const ScreenshotLayout& layout, std::string alignment = "leading") {
    ScreenshotStyle style;
    style.layout = layout;
    style.textAlignment = std::move(alignment);
    return style;
}

// Just the flag is set, so the rows using this show the default measures over an image. On 1000 ×
// 2000 the text box is 500 wide with an inset of 55. Trailing text therefore starts at 1000 - 55 -
// 500 = 445, and centred text at (1000 - 500) / 2 = 250.
ScreenshotLayout overImage() {
    ScreenshotLayout layout;
    layout.textOverImage = true;
    return layout;
}

} // namespace

// Canvases of 1000 × 2000 (portrait) and 2000 × 1000 (landscape), and the two App Store canvases
// whose numbers are worked out by hand: every box, size and line limit of every arrangement.
TEST(ShotArrangement, EveryArrangementPlacesItsTextAndPictures) {
    ScreenshotLayout tenPercent;
    // Away from the over-image case this is a fraction of the shorter side: 0.1 gives 100 on 2000
    // × 1000. The duo template enlarges it by a tenth on a landscape canvas, hence 110 there, and
    // 93.5 from the default of 0.085.
    tenPercent.headlineSize = 0.1;
    ScreenshotLayout wideOverImage = overImage();
    // Over an image the size follows the canvas width instead, so 0.05 of 2000 gives 100. The
    // width and inset below are also fractions of 2000, giving 800 and 200. The top and height are
    // fractions of 1000, giving 100 and 200.
    wideOverImage.headlineSize = 0.05;
    wideOverImage.textWidth = 0.4;
    wideOverImage.textInset = 0.1;
    wideOverImage.textTop = 0.1;
    wideOverImage.textHeight = 0.2;
    ScreenshotLayout band = tenPercent;
    // Turning the flag off explicitly still gives a band above the picture. The band takes 200 of
    // the 1000 units on a landscape canvas and 320 of 2000 on a portrait one. The text starts 12%
    // down the band and fills 80% of its height, so 24 and 160 here.
    band.textOverImage = false;
    ScreenshotLayout placed = tenPercent;
    // The top of the device lies at 0.3 × 1000 = 300. The text box starts at 50 and ends 15 above
    // the device, which leaves it a height of 235.
    placed.screenTop = 0.3;
    placed.screenWidth = 0.5;
    // The frame is a fraction of the device's width, which is 0.5 × 2000 = 1000, so it is 50
    // thick. The picture sits inside it: x = 500 + 50, y = 300 + 50 and width = 1000 - 2 × 50 =
    // 900.
    placed.frameWidth = 0.05;
    placed.textTop = 0.05;

    // Rows fill the nested structs by position. Several neighbouring fields are plain bools, so
    // reordering the fields of a picture or of the text would still compile and quietly change
    // what each row expects.
    const struct {
        const char* name;
        const char* templateID;
        ScreenshotStyle style;
        double width, height;
        bool rightToLeft;
        ShotArrangement expected;
    } cases[] = {
        {"duo, portrait",
         "duo",
         {},
         1000,
         2000,
         false,
         {{{70, 100, 860, 280}, 85, 2, false},
          {{false, true, false, {30, 400, 620, 2000}}, {true, true, false, {350, 540, 620, 2000}}},
          false}},
        {"duo, portrait, right to left: the second capture at the back",
         "duo",
         {},
         1000,
         2000,
         true,
         {{{70, 100, 860, 280}, 85, 2, false},
          {{true, true, false, {30, 400, 620, 2000}}, {false, true, false, {350, 540, 620, 2000}}},
          false}},
        {"duo, landscape, with a layout",
         "duo",
         styleWith(tenPercent),
         2000,
         1000,
         false,
         {{{140, 50, 1720, 160}, 110, 2, false},
          {{false, true, true, {120, 220, 840, 720}}, {true, true, true, {1040, 260, 840, 720}}},
          false}},
        {"duo, landscape, right to left: the second capture on the left",
         "duo",
         {},
         2000,
         1000,
         true,
         {{{140, 50, 1720, 160}, 93.5, 2, false},
          {{true, true, true, {120, 220, 840, 720}}, {false, true, true, {1040, 260, 840, 720}}},
          false}},
        {"full bleed over the image, leading",
         "full-bleed",
         styleWith(overImage()),
         1000,
         2000,
         false,
         {{{55, 60, 500, 360}, 85, 2, false}, {{false, false, false, {0, 0, 1000, 2000}}}, true}},
        {"full bleed over the image, leading, right to left",
         "full-bleed",
         styleWith(overImage()),
         1000,
         2000,
         true,
         {{{445, 60, 500, 360}, 85, 2, false}, {{false, false, false, {0, 0, 1000, 2000}}}, true}},
        {"full bleed over the image, trailing",
         "full-bleed",
         styleWith(overImage(), "trailing"),
         1000,
         2000,
         false,
         {{{445, 60, 500, 360}, 85, 2, false}, {{false, false, false, {0, 0, 1000, 2000}}}, true}},
        {"full bleed over the image, trailing, right to left",
         "full-bleed",
         styleWith(overImage(), "trailing"),
         1000,
         2000,
         true,
         {{{55, 60, 500, 360}, 85, 2, false}, {{false, false, false, {0, 0, 1000, 2000}}}, true}},
        {"full bleed over the image, centred",
         "full-bleed",
         styleWith(overImage(), "center"),
         1000,
         2000,
         true,
         {{{250, 60, 500, 360}, 85, 2, false}, {{false, false, false, {0, 0, 1000, 2000}}}, true}},
        {"full bleed over the image, every field set",
         "full-bleed",
         styleWith(wideOverImage),
         2000,
         1000,
         false,
         {{{200, 100, 800, 200}, 100, 2, false}, {{false, false, false, {0, 0, 2000, 1000}}}, true}},
        {"full bleed with a band, portrait",
         "full-bleed",
         {},
         1000,
         2000,
         false,
         {{{60, 38.4, 880, 256}, 85, 2, false}, {{false, false, false, {0, 320, 1000, 1680}}}, false}},
        {"full bleed with a band, landscape, not over the image",
         "full-bleed",
         styleWith(band),
         2000,
         1000,
         false,
         {{{120, 24, 1760, 160}, 100, 2, false}, {{false, false, false, {0, 200, 2000, 800}}}, false}},
        {"framed, no layout, landscape (mac)",
         "framed",
         {},
         2880,
         1800,
         false,
         {{{144, 216, 864, 1368}, 111.6, 4, true},
          {{false, true, true, {1094.4, 144, 1670.4, 1512}}},
          false}},
        {"framed, no layout, portrait (iphone)",
         "framed",
         {},
         1206,
         2622,
         false,
         {{{84.42, 117.99, 1037.16, 485.07}, 102.51, 3, false},
          {{false, true, false, {96.48, 655.5, 1013.04, 2123.82}}},
          false}},
        {"framed, a layout of unset fields",
         "framed",
         styleWith({}),
         1000,
         2000,
         true,
         {{{70, 90, 860, 380}, 85, 3, false}, {{false, true, false, {98.48, 518.48, 803.04, 2000}}}, false}},
        {"framed, a layout on a landscape canvas",
         "framed",
         styleWith(placed),
         2000,
         1000,
         false,
         {{{140, 50, 1720, 235}, 100, 3, false}, {{false, true, false, {550, 350, 900, 1000}}}, false}},
    };
    for (const auto& c : cases) {
        const ShotArrangement got =
            ShotArrangement::of(c.templateID, c.style, c.width, c.height, c.rightToLeft);
        expectNear(got.text.box, c.expected.text.box, std::string(c.name) + ": text box");
        EXPECT_NEAR(got.text.baseSize, c.expected.text.baseSize, 0.01) << c.name;
        EXPECT_EQ(got.text.lineLimit, c.expected.text.lineLimit) << c.name;
        EXPECT_EQ(got.text.centred, c.expected.text.centred) << c.name;
        EXPECT_EQ(got.picturesUnderText, c.expected.picturesUnderText) << c.name;
        // This has to stop the test on a mismatch, because the loop below indexes both lists with
        // the same counter and would read past the shorter one.
        ASSERT_EQ(got.pictures.size(), c.expected.pictures.size()) << c.name;
        for (size_t i = 0; i < got.pictures.size(); ++i) {
            // The order of the pictures counts, not just their contents. In the duo rows the boxes
            // stay in place when the direction flips, and only the choice of capture for each box
            // changes.
            const Picture& picture = got.pictures[i];
            const Picture& expected = c.expected.pictures[i];
            const std::string what = std::string(c.name) + ": picture " + std::to_string(i + 1);
            EXPECT_EQ(picture.secondCapture, expected.secondCapture) << what;
            EXPECT_EQ(picture.inDevice, expected.inDevice) << what;
            EXPECT_EQ(picture.fitInside, expected.fitInside) << what;
            expectNear(picture.box, expected.box, what);
        }
    }
}

// Names are matched exactly, so "Duo" with a capital is as unknown as "nope". Both a bare style
// and one with a layout are tried, since framed arranges the two differently. Whole arrangements
// are compared with ==, without a tolerance, because both sides come from the same calculation.
TEST(ShotArrangement, EveryOtherTemplateIsFramed) {
    for (const ScreenshotStyle& style : {ScreenshotStyle{}, styleWith(overImage())})
        for (const char* id : {"panorama", "nope", "Duo", ""})
            EXPECT_EQ(ShotArrangement::of(id, style, 1000, 2000, false),
                      ShotArrangement::of("framed", style, 1000, 2000, false))
                << id;
}
