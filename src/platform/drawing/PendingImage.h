#pragma once

#include "SurfaceMemory.h"

#include <future>
#include <string>

namespace lumo {

// An image decoded on a thread of its own while the caller paints what doesn't need its pixels. A
// large capture takes about as long to decode as the background, text and shadow take to paint; a
// PNG's sides come from its header, so the layout can go ahead. Other images are decoded at once,
// and so is any image while every core is busy (freeCores).
class PendingImage {
public:
    // Throws ScreenshotRenderer::Failure unreadable, naming the path, when it is no image we read.
    explicit PendingImage(const std::string& path);

    int width() const { return width_; }
    int height() const { return height_; }
    // Waits for the pixels; throws ScreenshotRenderer::Failure unreadable when they can't be decoded.
    cairo_surface_t* surface();

private:
    std::string path_;
    int width_ = 0, height_ = 0;
    std::future<Surface> decoding_;
    Surface surface_;
};

} // namespace lumo
