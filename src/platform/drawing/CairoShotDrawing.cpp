#include "CairoScreenshotDrawing.h"

#include "PendingImage.h"
#include "PinnedFonts.h"
#include "ScreenshotPainting.h"
#include "ScreenshotText.h"
#include "screenshots/ScreenshotDevice.h"
#include "screenshots/ScreenshotRenderer.h"

#include <algorithm>

namespace lumo {

namespace {

constexpr const char* watchNote = "Apple Watch screenshots show the watch screen only; the headline isn't drawn.";

// Where the text goes and how it is set, in one arrangement.
struct TextPlacement {
    PixelRect box;
    double baseSize = 0;
    int lineLimit = 3;
    bool centred = false;
};

struct ShotCanvas {
    cairo_t* cairo;
    double width, height;
    bool landscape;
};

std::vector<std::string> drawShotText(const ShotCanvas& canvas, const ScreenshotShot& shot, const ScreenshotStyle& style,
                                      const std::string& locale, bool rightToLeft, const TextPlacement& placement) {
    ScreenshotShot broken = shot;
    broken.headline = ScreenshotText::punctuationBreak(shot.headline, locale, placement.box.width, placement.baseSize);
    const auto fit = ScreenshotText::fitText(broken, style, rightToLeft, locale, placement.box, placement.baseSize,
                                             placement.lineLimit);
    PixelRect box = placement.box;
    if (placement.centred) box.y = box.y + box.height / 2 - std::min(box.height, fit.neededHeight) / 2;
    ScreenshotText::drawText(canvas.cairo, fit.text, box, fit.neededHeight);
    return fit.notes;
}

// The plate and its shadow first; the capture's pixels are waited for only then.
void drawPendingDevice(const ShotCanvas& canvas, PendingImage& capture, const ScreenshotStyle& style, bool fitInside,
                       const PixelRect& box) {
    const auto screen = ScreenshotPainting::drawPlate(canvas.cairo, capture.width(), capture.height(), style, fitInside, box);
    ScreenshotPainting::drawScreen(canvas.cairo, capture.surface(), screen);
}

std::vector<std::string> drawDuo(const ShotCanvas& canvas, PendingImage& capture, const ScreenshotShot& shot,
                                 const ScreenshotStyle& style, const std::string& locale, bool rightToLeft) {
    const double W = canvas.width, H = canvas.height;
    if (!shot.secondCapture) throw ScreenshotRenderer::Failure::unreadable("second capture");
    PendingImage second(*shot.secondCapture);
    const double band = canvas.landscape ? 0.22 * H : 0.2 * H;
    const double k = style.layout ? style.layout->headlineSize.value_or(0.085) : 0.085;
    const TextPlacement text{{0.07 * W, 0.05 * H, 0.86 * W, band - 0.06 * H},
                             k * std::min(W, H) * (canvas.landscape ? 1.1 : 1.0), 2, false};
    auto notes = drawShotText(canvas, shot, style, locale, rightToLeft, text);
    PendingImage& first = rightToLeft ? second : capture;
    PendingImage& other = rightToLeft ? capture : second;
    if (canvas.landscape) {
        const double gap = 0.04 * W, width = (0.88 * W - gap) * 0.5, height = H - band - 0.06 * H;
        drawPendingDevice(canvas, first, style, true, {0.06 * W, band, width, height});
        drawPendingDevice(canvas, other, style, true, {0.06 * W + width + gap, band + 0.04 * H, width, height});
    } else {
        drawPendingDevice(canvas, first, style, false, {0.03 * W, band, 0.62 * W, H});
        drawPendingDevice(canvas, other, style, false, {0.35 * W, band + 0.07 * H, 0.62 * W, H});
    }
    return notes;
}

std::vector<std::string> drawFullBleed(const ShotCanvas& canvas, PendingImage& capture, const ScreenshotShot& shot,
                                       const ScreenshotStyle& style, const std::string& locale, bool rightToLeft) {
    const double W = canvas.width, H = canvas.height;
    const auto& layout = style.layout;
    if (layout && layout->textOverImage.value_or(false)) {
        ScreenshotPainting::drawImageFilling(canvas.cairo, capture.surface(), {0, 0, W, H});
        const double width = layout->textWidth.value_or(0.5) * W;
        const double inset = layout->textInset.value_or(0.055) * W;
        double left = (style.textAlignment == "trailing") != rightToLeft ? W - inset - width : inset;
        if (style.textAlignment == "center") left = W / 2 - width / 2;
        const TextPlacement text{{left, layout->textTop.value_or(0.03) * H, width, layout->textHeight.value_or(0.18) * H},
                                 layout->headlineSize.value_or(0.085) * W, 2, false};
        return drawShotText(canvas, shot, style, locale, rightToLeft, text);
    }
    const double band = canvas.landscape ? 0.2 * H : 0.16 * H;
    const double k = layout ? layout->headlineSize.value_or(0.085) : 0.085;
    const TextPlacement text{{0.06 * W, 0.12 * band, 0.88 * W, 0.8 * band}, k * std::min(W, H), 2, false};
    auto notes = drawShotText(canvas, shot, style, locale, rightToLeft, text);
    ScreenshotPainting::drawImageFilling(canvas.cairo, capture.surface(), {0, band, W, H - band});
    return notes;
}

std::vector<std::string> drawFramed(const ShotCanvas& canvas, PendingImage& capture, const ScreenshotShot& shot,
                                    const ScreenshotStyle& style, const std::string& locale, bool rightToLeft) {
    const double W = canvas.width, H = canvas.height;
    const double baseSize = ScreenshotRenderer::framedHeadlineSize(style, W, H);
    if (!style.layout && canvas.landscape) {
        auto notes = drawShotText(canvas, shot, style, locale, rightToLeft, {{0.05 * W, 0.12 * H, 0.3 * W, 0.76 * H}, baseSize, 4, true});
        drawPendingDevice(canvas, capture, style, true, {0.38 * W, 0.08 * H, 0.58 * W, 0.84 * H});
        return notes;
    }
    if (!style.layout) {
        auto notes = drawShotText(canvas, shot, style, locale, rightToLeft, {{0.07 * W, 0.045 * H, 0.86 * W, 0.25 * H - 0.065 * H}, baseSize, 3, false});
        drawPendingDevice(canvas, capture, style, false, {0.08 * W, 0.25 * H, 0.84 * W, 0.75 * H + 0.06 * H});
        return notes;
    }
    const auto& layout = *style.layout;
    const double textTop = layout.textTop.value_or(0.045) * H, screenTop = layout.screenTop.value_or(0.25) * H;
    auto notes = drawShotText(canvas, shot, style, locale, rightToLeft,
                              {{0.07 * W, textTop, 0.86 * W, std::max(1.0, screenTop - textTop - 0.015 * H)}, baseSize, 3, false});
    const double outer = layout.screenWidth.value_or(0.84) * W;
    const double bezel = std::clamp(layout.frameWidth.value_or(0.022), 0.0, ScreenshotRenderer::largestFrameWidth) * outer;
    drawPendingDevice(canvas, capture, style, false,
                                   {W / 2 - (outer - 2 * bezel) / 2, screenTop + bezel, outer - 2 * bezel, H});
    return notes;
}

} // namespace

RenderResult CairoScreenshotDrawing::drawShot(const ScreenshotShot& shot, const ScreenshotDevice& device,
                                              const ScreenshotStyle& style, const std::string& locale, bool rightToLeft) {
    const SurfaceMemory::Use memory;
    // Decoding starts first, to run beside the font set-up and the painting.
    PendingImage capture(shot.capture);
    const PinnedFonts::Lease fonts;
    if (device.sizes.empty()) throw ScreenshotRenderer::Failure::drawing();
    const auto [width, height] = device.mainSize();
    const Surface surface = ScreenshotPainting::surface(static_cast<int>(width), static_cast<int>(height));
    if (surface == nullptr) throw ScreenshotRenderer::Failure::drawing();
    const Cairo cairo(cairo_create(surface.get()));
    const ShotCanvas canvas{cairo.get(), static_cast<double>(width), static_cast<double>(height), height < width};
    ScreenshotPainting::drawBackground(cairo.get(), style, {0, 0, canvas.width, canvas.height});

    RenderResult result;
    try {
        if (device.display.rfind("watch", 0) == 0) {
            ScreenshotPainting::drawImageFilling(cairo.get(), capture.surface(), {0, 0, canvas.width, canvas.height});
            if (!shot.headline.empty()) result.notes.push_back(watchNote);
        } else if (shot.templateID == "duo") {
            result.notes = drawDuo(canvas, capture, shot, style, locale, rightToLeft);
        } else if (shot.templateID == "full-bleed") {
            result.notes = drawFullBleed(canvas, capture, shot, style, locale, rightToLeft);
        } else {
            result.notes = drawFramed(canvas, capture, shot, style, locale, rightToLeft);
        }
    } catch (const ScreenshotRenderer::Failure&) {
        // The capture comes first: when it can't be read either (its pixels are decoded while the
        // rest is drawn), that is the failure to report, not the second capture's.
        capture.surface();
        throw;
    }
    if (cairo_status(cairo.get()) != CAIRO_STATUS_SUCCESS) throw ScreenshotRenderer::Failure::drawing();
    result.png = ScreenshotPainting::pngData(surface.get());
    return result;
}

} // namespace lumo
