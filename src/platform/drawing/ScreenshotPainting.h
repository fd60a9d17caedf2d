#pragma once

#include "ScreenshotText.h"
#include "SurfaceMemory.h"
#include "screenshots/ScreenshotSetSpec.h"

#include <cairo.h>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace lumo {

struct CairoDestroy {
    void operator()(cairo_t* cairo) const { cairo_destroy(cairo); }
};
using Cairo = std::unique_ptr<cairo_t, CairoDestroy>;

// The painting the shot and panorama drawings share: surfaces, images, backgrounds, the device frame
// and PNG encoding. Coordinates are canvas pixels, y growing downwards.
struct ScreenshotPainting {
    ScreenshotPainting() = delete;

    // Images larger than this a side, or of more pixels than the renderer takes, are refused before
    // any pixel is decoded.
    static constexpr int largestImageSide = 20000;
    static bool decodable(int64_t width, int64_t height);

    // An opaque 8-bit RGB surface (no alpha); null when it can't be made.
    static Surface surface(int width, int height);
    // A PNG or JPEG file (by content), a leading "~" or "~user" expanded; null when it can't be read.
    static Surface loadImage(const std::string& path);
    // The sides a PNG file's header gives, read without decoding a pixel; none for a file that isn't
    // a PNG or that isn't decodable.
    static std::optional<std::pair<int, int>> pngSize(const std::string& path);
    // Scaled to cover the rectangle, centred, cut at its edges.
    static void drawImageFilling(cairo_t* cairo, cairo_surface_t* image, const PixelRect& rect);
    // The style's colours (a vertical gradient for two or more, grey 0.1 for none) and its image.
    static void drawBackground(cairo_t* cairo, const ScreenshotStyle& style, const PixelRect& rect);
    // The capture on a rounded plate of the frame colour that casts a soft shadow.
    static void drawDevice(cairo_t* cairo, cairo_surface_t* capture, const ScreenshotStyle& style, bool fitInside,
                           const PixelRect& box);
    // drawDevice in two steps, so the plate and its shadow can be painted while the capture is still
    // being decoded: the plate for a capture of the given sides, then the capture on its screen.
    struct DeviceScreen {
        PixelRect rect;
        double radius = 0;
    };
    static DeviceScreen drawPlate(cairo_t* cairo, double imageWidth, double imageHeight, const ScreenshotStyle& style,
                                  bool fitInside, const PixelRect& box);
    static void drawScreen(cairo_t* cairo, cairo_surface_t* capture, const DeviceScreen& screen);
    // The surface as PNG bytes (RGB, no alpha); throws ScreenshotRenderer::Failure drawing.
    static std::string pngData(cairo_surface_t* surface);

    // The background's readable colours, in order.
    static std::vector<RGBColor> backgroundColors(const ScreenshotStyle& style);
};

} // namespace lumo
