/*
 * Paints one screenshot at the device's main size and returns it as a PNG with notes on the text.
 * drawShot starts decoding the capture and paints the background; a watch then gets the capture
 * alone, while other devices go through drawArrangement, which takes the places and the painting
 * order from ShotArrangement. The layout and a device's plate need only the capture's sides, so
 * its pixels are asked for as late as possible. Problems travel as ScreenshotRenderer::Failure
 * exceptions.
 */
#include "CairoScreenshotDrawing.h"

#include "PendingImage.h"
#include "PinnedFonts.h"
#include "ScreenshotPainting.h"
#include "ScreenshotText.h"
#include "ShotArrangement.h"
#include "screenshots/ScreenshotDevice.h"
#include "screenshots/ScreenshotRenderer.h"

#include <algorithm>
#include <optional>

namespace lumo {

namespace {

constexpr const char* watchNote = "Apple Watch screenshots show the watch screen only; the headline isn't drawn.";

// Borrows the context, which drawShot owns and keeps alive for the whole drawing.
struct ShotCanvas {
    cairo_t* cairo;
    double width, height;
};

std::vector<std::string> drawShotText(const ShotCanvas& canvas, const ScreenshotShot& shot,
                                      const ScreenshotStyle& style, const std::string& locale,
                                      bool rightToLeft, const ShotArrangement::Text& placement) {
    ScreenshotShot broken = shot;
    // Breaks at the same width and starting size that fitText is given next; the caller's shot
    // stays unchanged.
    broken.headline = ScreenshotText::punctuationBreak(shot.headline, locale, placement.box.width, placement.baseSize);
    const auto fit = ScreenshotText::fitText(broken, style, rightToLeft, locale, placement.box, placement.baseSize,
                                             placement.lineLimit);
    PixelRect box = placement.box;
    // Centres by the height the text needs: a box at y = 100, 400 high, with 200 needed starts the
    // text at 200. The min keeps taller text from starting above the box: with 500 needed it
    // starts at 100.
    if (placement.centred) box.y = box.y + box.height / 2 - std::min(box.height, fit.neededHeight) / 2;
    ScreenshotText::drawText(canvas.cairo, fit.text, box, fit.neededHeight);
    return fit.notes;
}

// A device's plate and its shadow first; the capture's pixels are waited for only then.
void drawPicture(const ShotCanvas& canvas, PendingImage& capture, const ScreenshotStyle& style,
                 const ShotArrangement::Picture& picture) {
    // Without a device there is no plate to paint first, so this waits for the pixels at once.
    if (!picture.inDevice) {
        ScreenshotPainting::drawImageFilling(canvas.cairo, capture.surface(), picture.box);
        return;
    }
    const auto screen = ScreenshotPainting::drawPlate(canvas.cairo, capture.width(), capture.height(), style,
                                                      picture.fitInside, picture.box);
    ScreenshotPainting::drawScreen(canvas.cairo, capture.surface(), screen);
}

std::vector<std::string> drawArrangement(const ShotCanvas& canvas, PendingImage& capture,
                                         const ScreenshotShot& shot, const ScreenshotStyle& style,
                                         const std::string& locale, bool rightToLeft) {
    // Filled only for "duo", so only that template's arrangement may hold pictures marked
    // secondCapture; drawPictures dereferences it for those without a check.
    std::optional<PendingImage> second;
    if (shot.templateID == "duo") {
        if (!shot.secondCapture) throw ScreenshotRenderer::Failure::unreadable("second capture");
        second.emplace(*shot.secondCapture);
    }
    const ShotArrangement arrangement =
        ShotArrangement::of(shot.templateID, style, canvas.width, canvas.height, rightToLeft);
    // Called exactly once, before or after the text. What is painted later covers what is already
    // there, so the arrangement's flag decides which lies on top.
    const auto drawPictures = [&] {
        for (const ShotArrangement::Picture& picture : arrangement.pictures)
            drawPicture(canvas, picture.secondCapture ? *second : capture, style, picture);
    };
    if (arrangement.picturesUnderText) drawPictures();
    auto notes = drawShotText(canvas, shot, style, locale, rightToLeft, arrangement.text);
    if (!arrangement.picturesUnderText) drawPictures();
    return notes;
}

} // namespace

RenderResult CairoScreenshotDrawing::drawShot(const ScreenshotShot& shot, const ScreenshotDevice& device,
                                              const ScreenshotStyle& style, const std::string& locale, bool rightToLeft) {
    // Declared first, so it outlives the capture and the canvas surface.
    const SurfaceMemory::Use memory;
    // Decoding starts first, to run beside the font set-up and the painting.
    PendingImage capture(shot.capture);
    const PinnedFonts::Lease fonts;
    // Checked before mainSize() is asked for; a capture that already failed in the constructor
    // above is reported ahead of this.
    if (device.sizes.empty()) throw ScreenshotRenderer::Failure::drawing();
    const auto [width, height] = device.mainSize();
    const Surface surface = ScreenshotPainting::surface(static_cast<int>(width), static_cast<int>(height));
    if (surface == nullptr) throw ScreenshotRenderer::Failure::drawing();
    const Cairo cairo(cairo_create(surface.get()));
    const ShotCanvas canvas{cairo.get(), static_cast<double>(width), static_cast<double>(height)};
    ScreenshotPainting::drawBackground(cairo.get(), style, {0, 0, canvas.width, canvas.height});

    RenderResult result;
    try {
        // A prefix test: rfind from position 0 can match only at the start of the name.
        if (device.display.rfind("watch", 0) == 0) {
            ScreenshotPainting::drawImageFilling(cairo.get(), capture.surface(), {0, 0, canvas.width, canvas.height});
            // The note appears only when there was a headline to leave out.
            if (!shot.headline.empty()) result.notes.push_back(watchNote);
        } else {
            result.notes = drawArrangement(canvas, capture, shot, style, locale, rightToLeft);
        }
    } catch (const ScreenshotRenderer::Failure&) {
        // The capture comes first: when it can't be read either (its pixels are decoded while the
        // rest is drawn), that is the failure to report, not the second capture's.
        capture.surface();
        // Reached only when the capture itself could be read; otherwise surface() has thrown and
        // its failure replaces the caught one.
        throw;
    }
    if (cairo_status(cairo.get()) != CAIRO_STATUS_SUCCESS) throw ScreenshotRenderer::Failure::drawing();
    result.png = ScreenshotPainting::pngData(surface.get());
    return result;
}

} // namespace lumo
