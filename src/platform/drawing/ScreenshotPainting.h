#pragma once

#include "ScreenshotText.h"
#include "screenshots/ScreenshotSetSpec.h"

#include <cairo.h>
#include <memory>
#include <string>

namespace lumo {

struct SurfaceDestroy {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDestroy>;

struct CairoDestroy {
    void operator()(cairo_t* cairo) const { cairo_destroy(cairo); }
};
using Cairo = std::unique_ptr<cairo_t, CairoDestroy>;

// The painting the shot and panorama drawings share: surfaces, images, backgrounds, the device frame
// and PNG encoding. Coordinates are canvas pixels, y growing downwards.
struct ScreenshotPainting {
    ScreenshotPainting() = delete;

    // Images larger than this a side are refused before any pixel is decoded.
    static constexpr int largestImageSide = 20000;

    // An opaque 8-bit RGB surface (no alpha); null when it can't be made.
    static Surface surface(int width, int height);
    // A PNG or JPEG file (by content), a leading "~" expanded; null when it can't be read.
    static Surface loadImage(const std::string& path);
    // Scaled to cover the rectangle, centred, cut at its edges.
    static void drawImageFilling(cairo_t* cairo, cairo_surface_t* image, const PixelRect& rect);
    // The style's colours (a vertical gradient for two or more, grey 0.1 for none) and its image.
    static void drawBackground(cairo_t* cairo, const ScreenshotStyle& style, const PixelRect& rect);
    // The capture on a rounded plate of the frame colour that casts a soft shadow.
    static void drawDevice(cairo_t* cairo, cairo_surface_t* capture, const ScreenshotStyle& style, bool fitInside,
                           const PixelRect& box);
    // The surface as PNG bytes (RGB, no alpha); throws ScreenshotRenderer::Failure drawing.
    static std::string pngData(cairo_surface_t* surface);

    // The background's readable colours, in order.
    static std::vector<RGBColor> backgroundColors(const ScreenshotStyle& style);
};

} // namespace lumo
