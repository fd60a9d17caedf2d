// Painting: images, backgrounds, the device frame and its shadow, PNG output.
#include "CaptureImages.h"
#include "ScreenshotPainting.h"
#include "fakes/TempFolder.h"
#include "screenshots/ImageHeaders.h"
#include "screenshots/ScreenshotRenderer.h"

#include <fstream>
#include <gtest/gtest.h>

namespace lumo {
namespace {

using lumo::testing::DecodedPNG;

// Paints with `paint` on a W x H canvas and decodes the PNG it gives.
template <typename Paint>
std::string paintedPNG(const lumo::testing::TempFolder& folder, int width, int height, Paint paint) {
    const Surface surface = ScreenshotPainting::surface(width, height);
    const Cairo cairo(cairo_create(surface.get()));
    paint(cairo.get());
    const std::string path = folder.file("painted.png");
    std::ofstream(path, std::ios::binary) << ScreenshotPainting::pngData(surface.get());
    return path;
}

TEST(ScreenshotPainting, BackgroundsAreGradientsFlatFillsOrGrey) {
    lumo::testing::TempFolder folder;
    const struct {
        std::vector<std::string> colors;
        std::tuple<int, int, int> top, bottom;
    } cases[] = {{{"#FF0000", "#0000FF"}, {255, 0, 0}, {0, 0, 255}},
                 {{"#FF0000", "#00FF00", "#0000FF"}, {255, 0, 0}, {0, 0, 255}},
                 {{"#FF0000", "blue"}, {255, 0, 0}, {255, 0, 0}},
                 {{}, {25, 25, 25}, {25, 25, 25}},
                 {{"nope"}, {25, 25, 25}, {25, 25, 25}}};
    for (const auto& c : cases) {
        ScreenshotStyle style;
        style.background = c.colors;
        const auto path = paintedPNG(folder, 20, 200, [&](cairo_t* cairo) {
            ScreenshotPainting::drawBackground(cairo, style, {0, 0, 20, 200});
        });
        const DecodedPNG png(path);
        const auto near = [](std::tuple<int, int, int> a, std::tuple<int, int, int> b) {
            return std::abs(std::get<0>(a) - std::get<0>(b)) <= 3 && std::abs(std::get<1>(a) - std::get<1>(b)) <= 3 &&
                   std::abs(std::get<2>(a) - std::get<2>(b)) <= 3;
        };
        EXPECT_TRUE(near(png.pixel(10, 0), c.top)) << c.colors.size();
        EXPECT_TRUE(near(png.pixel(10, 199), c.bottom)) << c.colors.size();
    }
}

TEST(ScreenshotPainting, ImagesLoadFromPNGAndJPEGAndNothingElse) {
    lumo::testing::TempFolder folder;
    lumo::testing::writeCapturePNG(folder.file("capture.png"), 40, 80);
    EXPECT_NE(ScreenshotPainting::loadImage(folder.file("capture.png")), nullptr);
    std::ofstream(folder.file("text.png")) << "not an image";
    EXPECT_EQ(ScreenshotPainting::loadImage(folder.file("text.png")), nullptr);
    EXPECT_EQ(ScreenshotPainting::loadImage(folder.file("missing.png")), nullptr);
    EXPECT_EQ(ScreenshotPainting::loadImage(folder.path().string()), nullptr);
    // A header claiming a huge image is refused before anything is decoded.
    std::string huge = lumo::testing::fileContents(folder.file("capture.png"));
    huge[16] = 0x7F;
    std::ofstream(folder.file("huge.png"), std::ios::binary) << huge;
    EXPECT_EQ(ScreenshotPainting::loadImage(folder.file("huge.png")), nullptr);
}

TEST(ScreenshotPainting, DeviceSitsOnAPlateWithAShadowAboveIt) {
    lumo::testing::TempFolder folder;
    lumo::testing::writeCapturePNG(folder.file("capture.png"), 400, 800);
    const auto capture = ScreenshotPainting::loadImage(folder.file("capture.png"));
    ScreenshotStyle style;
    style.background = {"#FFFFFF"};
    style.frameColor = "#00FF00";
    const auto path = paintedPNG(folder, 600, 1200, [&](cairo_t* cairo) {
        ScreenshotPainting::drawBackground(cairo, style, {0, 0, 600, 1200});
        ScreenshotPainting::drawDevice(cairo, capture.get(), style, true, {100, 200, 400, 800});
    });
    const DecodedPNG png(path);
    EXPECT_EQ(png.pixel(300, 250), std::make_tuple(230, 25, 25)); // the capture's red band
    EXPECT_EQ(png.pixel(300, 195), std::make_tuple(0, 255, 0));   // the bezel (max(0.022 * 400, 6) = 8.8)
    // The shadow lies towards the top edge: darker above the plate than below it.
    EXPECT_LT(std::get<0>(png.pixel(300, 170)), std::get<0>(png.pixel(300, 1030)));
    EXPECT_LT(std::get<0>(png.pixel(300, 170)), 250);
    EXPECT_EQ(png.pixel(5, 5), std::make_tuple(255, 255, 255));
}

TEST(ScreenshotPainting, OversizedFrameWidthAndCornerRadiusAreClamped) {
    lumo::testing::TempFolder folder;
    lumo::testing::writeCapturePNG(folder.file("capture.png"), 400, 800);
    const auto capture = ScreenshotPainting::loadImage(folder.file("capture.png"));
    ScreenshotStyle style;
    style.background = {"#FFFFFF"};
    style.layout = ScreenshotLayout{};
    style.layout->frameWidth = 0.7;
    style.layout->cornerRadius = 3;
    const auto path = paintedPNG(folder, 600, 1200, [&](cairo_t* cairo) {
        ScreenshotPainting::drawBackground(cairo, style, {0, 0, 600, 1200});
        ScreenshotPainting::drawDevice(cairo, capture.get(), style, true, {200, 400, 200, 400});
    });
    const DecodedPNG png(path);
    // The screen keeps its place and colours; the plate around it is the frame colour.
    EXPECT_EQ(png.pixel(300, 460), std::make_tuple(230, 25, 25));
    EXPECT_EQ(png.pixel(300, 790), std::make_tuple(255, 255, 255));
    EXPECT_EQ(png.pixel(150, 600), std::make_tuple(5, 6, 7));
}

TEST(ScreenshotPainting, PNGsHaveTheCanvasSizeAndNoAlpha) {
    lumo::testing::TempFolder folder;
    const auto path = paintedPNG(folder, 123, 45, [](cairo_t*) {});
    const auto info = ImageHeaders::read(path);
    ASSERT_TRUE(info);
    EXPECT_EQ(*info, (ImageInfo{123, 45, false}));
}

} // namespace
} // namespace lumo
