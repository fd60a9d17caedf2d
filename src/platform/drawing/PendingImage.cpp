/*
 * Settles an image's size in the constructor and hands over its pixels in surface(). A PNG with a
 * readable header but damaged data therefore fails only in surface().
 */
#include "PendingImage.h"

#include "FreeCores.h"
#include "ScreenshotPainting.h"
#include "screenshots/ScreenshotRenderer.h"

namespace lumo {

PendingImage::PendingImage(const std::string& path) : path_(path) {
    if (const auto size = ScreenshotPainting::pngSize(path)) {
        std::tie(width_, height_) = *size;
        // Decoded on this thread when every core is busy or no thread can be started.
        const auto policy = freeCores() > 1 ? std::launch::async | std::launch::deferred : std::launch::deferred;
        // The path is copied into the task, which may outlive the caller's string.
        decoding_ = std::async(policy, [path] { return ScreenshotPainting::loadImage(path); });
        return;
    }
    surface_ = ScreenshotPainting::loadImage(path);
    if (surface_ == nullptr) throw ScreenshotRenderer::Failure::unreadable(path);
    width_ = cairo_image_surface_get_width(surface_.get());
    height_ = cairo_image_surface_get_height(surface_.get());
}

cairo_surface_t* PendingImage::surface() {
    // get() leaves the future invalid, so later calls reuse the kept surface, or throw again if it
    // is null.
    if (decoding_.valid()) surface_ = decoding_.get();
    if (surface_ == nullptr) throw ScreenshotRenderer::Failure::unreadable(path_);
    return surface_.get();
}

} // namespace lumo
