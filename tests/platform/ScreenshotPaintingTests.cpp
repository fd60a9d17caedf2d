// Painting: images, backgrounds, the device frame and its shadow, PNG output.
#include "CaptureImages.h"
#include "RGBPNGWriting.h"
#include "ScreenshotPainting.h"
#include "fakes/TempFolder.h"
#include "screenshots/ImageHeaders.h"
#include "screenshots/ScreenshotRenderer.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <png.h>
#include <vector>

namespace lumo {
namespace {

using lumo::testing::DecodedPNG;

// Paints with `paint` on a W x H canvas and decodes the PNG it gives.
template <typename Paint>
std::string paintedPNG(const lumo::testing::TempFolder& folder, int width, int height, Paint paint) {
    // The surface is declared before the context drawing on it, so it is destroyed after it.
    const Surface surface = ScreenshotPainting::surface(width, height);
    const Cairo cairo(cairo_create(surface.get()));
    paint(cairo.get());
    const std::string path = folder.file("painted.png");
    // The stream is a temporary, closed at the end of this statement, so the file is complete when
    // the path is returned. The name is fixed: a second call with the same folder overwrites the
    // first picture.
    std::ofstream(path, std::ios::binary) << ScreenshotPainting::pngData(surface.get());
    return path;
}

TEST(ScreenshotPainting, BackgroundsAreGradientsFlatFillsOrGrey) {
    lumo::testing::TempFolder folder;
    // Two or three valid colours run from the first at the top to the last at the bottom. "blue"
    // is not usable, which leaves one colour and a flat fill; with no usable colour at all the
    // canvas is dark grey.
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
        // The edge rows are not exactly the end colours. In a top-to-bottom gradient the centre of
        // row 0 lies half a pixel in, so over 200 rows two colours have already moved by 255 * 0.5
        // / 200, about 0.6, and three colours by about 1.3. A tolerance of 3 covers that and
        // rounding.
        const auto near = [](std::tuple<int, int, int> a, std::tuple<int, int, int> b) {
            return std::abs(std::get<0>(a) - std::get<0>(b)) <= 3 && std::abs(std::get<1>(a) - std::get<1>(b)) <= 3 &&
                   std::abs(std::get<2>(a) - std::get<2>(b)) <= 3;
        };
        // Rows 0 and 199 are the first and last of the 200; the middle green of the three-colour
        // case is not sampled.
        EXPECT_TRUE(near(png.pixel(10, 0), c.top)) << c.colors.size();
        EXPECT_TRUE(near(png.pixel(10, 199), c.bottom)) << c.colors.size();
    }
}

TEST(ScreenshotPainting, ImagesLoadFromPNGAndJPEGAndNothingElse) {
    lumo::testing::TempFolder folder;
    lumo::testing::writeCapturePNG(folder.file("capture.png"), 40, 80);
    EXPECT_NE(ScreenshotPainting::loadImage(folder.file("capture.png")), nullptr);
    // The name ends in .png but the contents don't match, so the extension alone must not be
    // enough.
    std::ofstream(folder.file("text.png")) << "not an image";
    EXPECT_EQ(ScreenshotPainting::loadImage(folder.file("text.png")), nullptr);
    EXPECT_EQ(ScreenshotPainting::loadImage(folder.file("missing.png")), nullptr);
    // A folder can be opened as a path but holds no image; it must give null like a missing file.
    EXPECT_EQ(ScreenshotPainting::loadImage(folder.path().string()), nullptr);
    // A header claiming a huge image is refused before anything is decoded.
    std::string huge = lumo::testing::fileContents(folder.file("capture.png"));
    // In a PNG, 8 signature bytes and the 8 bytes of the first chunk's length and type come before
    // the width, so byte 16 is the width's highest byte. The width turns from 40 into 0x7F000028,
    // over two billion pixels.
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
        // The screen spans x 100 to 500 and y 200 to 1000, with the same 1:2 shape as the capture.
        // The pixel positions below are counted from these edges.
        ScreenshotPainting::drawDevice(cairo, capture.get(), style, true, {100, 200, 400, 800});
    });
    const DecodedPNG png(path);
    // 50 pixels below the screen's top, well inside the first of four bands of 200 pixels each.
    EXPECT_EQ(png.pixel(300, 250), std::make_tuple(230, 25, 25)); // the capture's red band
    EXPECT_EQ(png.pixel(300, 195), std::make_tuple(0, 255, 0));   // the bezel (max(0.022 * 400, 6) = 8.8)
    // The shadow lies towards the top edge: darker above the plate than below it.
    EXPECT_LT(std::get<0>(png.pixel(300, 170)), std::get<0>(png.pixel(300, 1030)));
    // Plain background would be 255, so this shows that there is a shadow at all and not just a
    // difference between two faint values.
    EXPECT_LT(std::get<0>(png.pixel(300, 170)), 250);
    EXPECT_EQ(png.pixel(5, 5), std::make_tuple(255, 255, 255));
}

TEST(ScreenshotPainting, OversizedFrameWidthAndCornerRadiusAreClamped) {
    lumo::testing::TempFolder folder;
    lumo::testing::writeCapturePNG(folder.file("capture.png"), 400, 800);
    const auto capture = ScreenshotPainting::loadImage(folder.file("capture.png"));
    ScreenshotStyle style;
    style.background = {"#FFFFFF"};
    // The layout is optional and has to be given a value before its fields can be set.
    style.layout = ScreenshotLayout{};
    style.layout->frameWidth = 0.7;
    style.layout->cornerRadius = 3;
    const auto path = paintedPNG(folder, 600, 1200, [&](cairo_t* cairo) {
        ScreenshotPainting::drawBackground(cairo, style, {0, 0, 600, 1200});
        // This time the screen is smaller, x 200 to 400 and y 400 to 800, leaving 200 pixels on
        // either side for a wide plate.
        ScreenshotPainting::drawDevice(cairo, capture.get(), style, true, {200, 400, 200, 400});
    });
    const DecodedPNG png(path);
    // The screen keeps its place and colours; the plate around it is the frame colour.
    EXPECT_EQ(png.pixel(300, 460), std::make_tuple(230, 25, 25));
    // The last band runs from 700 to 800, so this point is 10 pixels above the screen's bottom
    // edge: neither the frame nor the rounding may eat into it there.
    EXPECT_EQ(png.pixel(300, 790), std::make_tuple(255, 255, 255));
    // 50 pixels left of the screen, so the limited frame is still at least that wide. No frame
    // colour was set, so this is the default one.
    EXPECT_EQ(png.pixel(150, 600), std::make_tuple(5, 6, 7));
}

TEST(ScreenshotPainting, PNGsHaveTheCanvasSizeAndNoAlpha) {
    lumo::testing::TempFolder folder;
    // Nothing is painted, so the size and the missing alpha come from the canvas and the PNG
    // writing alone.
    const auto path = paintedPNG(folder, 123, 45, [](cairo_t*) {});
    const auto info = ImageHeaders::read(path);
    ASSERT_TRUE(info);
    EXPECT_EQ(*info, (ImageInfo{123, 45, false}));
}

// A W x H RGB PNG of the given bit depth with varied pixels, written with libpng with the given row
// filters.
void writeRGBPNG(const std::string& path, int width, int height, int depth, int filters = PNG_ALL_FILTERS) {
    FILE* file = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), depth, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // A single filter forces it on the rows; with all of them allowed libpng picks one for each
    // row.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
    png_write_info(png, info);
    // A 16-bit sample takes two bytes, so a row 37 pixels wide is 111 bytes at depth 8 and 222 at
    // depth 16.
    const size_t sample = depth == 16 ? 2 : 1;
    std::vector<png_byte> row(static_cast<size_t>(width) * 3 * sample);
    for (int y = 0; y < height; ++y) {
        // Fills bytes, not samples, so at depth 16 the high and low bytes both vary. The i * i * y
        // term makes rows differ by more than a constant. Byte 10 of row 2, for example, is (370 +
        // 202 + 200) % 251 = 19.
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<png_byte>((i * 37 + static_cast<size_t>(y) * 101 + i * i * static_cast<size_t>(y)) % 251);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

// Gives the pixels row by row without the padding a stride may add, so images with different
// strides can be compared. Whole 32-bit words are kept, so the unused top byte of an RGB24 pixel
// has to match too.
std::vector<uint32_t> pixelsOf(cairo_surface_t* image) {
    // Cairo requires a flush before its memory is read directly, or pending drawing could be
    // missing.
    cairo_surface_flush(image);
    std::vector<uint32_t> pixels;
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < cairo_image_surface_get_height(image); ++y) {
        // The stride counts bytes, so it is added before the cast to 32-bit pixels.
        const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(image) + y * stride);
        pixels.insert(pixels.end(), row, row + cairo_image_surface_get_width(image));
    }
    return pixels;
}

std::string writtenPNGFile(const lumo::testing::TempFolder& folder, const std::string& bytes) {
    const std::string path = folder.file("written.png");
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

TEST(ScreenshotPainting, RGBCapturesReadAsCairoReadsThem) {
    lumo::testing::TempFolder folder;
    for (const int depth : {8, 16}) {
        // One filter at a time, so an error in undoing one can't hide because libpng happened not
        // to choose it.
        for (const int filter : {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG, PNG_FILTER_PAETH}) {
            const std::string path = folder.file("filtered.png");
            writeRGBPNG(path, 37, 21, depth, filter);
            const Surface loaded = ScreenshotPainting::loadImage(path);
            // Cairo's own PNG reader gives the expected pixels, so the test needs no table of
            // values.
            const Surface reference(cairo_image_surface_create_from_png(path.c_str()));
            // Has to stop the test here: pixelsOf would hand the null surface to Cairo.
            ASSERT_NE(loaded, nullptr) << depth << " " << filter;
            EXPECT_EQ(pixelsOf(loaded.get()), pixelsOf(reference.get())) << depth << " " << filter;
        }
        const std::string path = folder.file("rgb" + std::to_string(depth) + ".png");
        writeRGBPNG(path, 37, 21, depth);
        const Surface loaded = ScreenshotPainting::loadImage(path);
        const Surface reference(cairo_image_surface_create_from_png(path.c_str()));
        ASSERT_NE(loaded, nullptr) << depth;
        EXPECT_EQ(cairo_image_surface_get_format(loaded.get()), CAIRO_FORMAT_RGB24) << depth;
        EXPECT_EQ(pixelsOf(loaded.get()), pixelsOf(reference.get())) << depth;
        // Cut short inside the image data: nothing is returned.
        const std::string bytes = lumo::testing::fileContents(path);
        std::ofstream(folder.file("cut.png"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
        EXPECT_EQ(ScreenshotPainting::loadImage(folder.file("cut.png")), nullptr) << depth;
    }
}

TEST(ScreenshotPainting, TallImagesEncodeInBandsToOneFileWhateverTheThreads) {
    lumo::testing::TempFolder folder;
    const int width = 33, height = 2100; // eight bands
    const Surface image = ScreenshotPainting::surface(width, height);
    auto* pixels = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(image.get()));
    // Turned into pixels because the pointer below steps by 32-bit words; the calls to
    // writtenRGBPNG multiply it back into bytes.
    const int stride = cairo_image_surface_get_stride(image.get()) / 4;
    // The colour depends on x, y and their product, so a lost, repeated or swapped row would show.
    // The sum stays near 222 million at this size and fits an int; a much larger canvas could
    // overflow it.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[y * stride + x] = 0xFF000000u | static_cast<uint32_t>((x * 7919 + y * 104729 + x * y * 31) & 0xFFFFFF);
    // Cairo has to be told that its memory was changed directly, or it may work from an older
    // state.
    cairo_surface_mark_dirty(image.get());
    const std::string alone = writtenRGBPNG(cairo_image_surface_get_data(image.get()), stride * 4, width, height, 1);
    // Compares the files byte for byte, which is stricter than equal pixels: four threads must
    // also split and compress the image exactly as one does.
    EXPECT_EQ(writtenRGBPNG(cairo_image_surface_get_data(image.get()), stride * 4, width, height, 4), alone);
    const std::string path = writtenPNGFile(folder, alone);
    // Equal files could both be broken, so Cairo decodes one as an independent check that the
    // bands join into a valid image.
    const Surface decoded(cairo_image_surface_create_from_png(path.c_str()));
    ASSERT_EQ(cairo_surface_status(decoded.get()), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(pixelsOf(decoded.get()), pixelsOf(image.get()));
}

TEST(ScreenshotPainting, LargeSurfacesAreReusedClearedWhileDrawingsRun) {
    constexpr int side = 1024; // 4 MB: large enough to be kept
    {
        // While this object lives, the memory of released surfaces is kept. It is declared first
        // and so destroyed last, after the second surface has given its memory back, which is why
        // nothing may be left after the block.
        const SurfaceMemory::Use drawing;
        Surface first = SurfaceMemory::surface(CAIRO_FORMAT_RGB24, side, side);
        ASSERT_NE(first, nullptr);
        unsigned char* memory = cairo_image_surface_get_data(first.get());
        // Dirties every byte, so the zeros found later can only come from clearing.
        std::fill_n(memory, 4 * side * side, 0xAB);
        // The memory can be reused only once its surface is gone. From here on the pointer serves
        // only as an address to compare.
        first.reset();
        EXPECT_GE(SurfaceMemory::keptBytes(), size_t{4 * side * side});
        // Needs 1024 * 924 * 4 = 3,784,704 bytes, which fits in the 4,194,304 kept: a smaller
        // surface may take over a larger block.
        const Surface second = SurfaceMemory::surface(CAIRO_FORMAT_RGB24, side, side - 100);
        EXPECT_EQ(cairo_image_surface_get_data(second.get()), memory);
        EXPECT_EQ(pixelsOf(second.get()), std::vector<uint32_t>(side * (side - 100), 0));
    }
    // Nothing is kept once no drawing runs, nor for a surface that outlives them.
    EXPECT_EQ(SurfaceMemory::keptBytes(), 0u);
    // No drawing is running now, so releasing a surface of the same size must free it at once.
    SurfaceMemory::surface(CAIRO_FORMAT_RGB24, side, side).reset();
    EXPECT_EQ(SurfaceMemory::keptBytes(), 0u);
}

} // namespace
} // namespace lumo
