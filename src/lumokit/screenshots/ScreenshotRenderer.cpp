/*
 * Checks image sizes from their headers, looks up the text direction of the locale, then hands the
 * drawing to the shared drawing module. The size check comes first, so an oversized capture throws
 * before the module is asked for. A render run calls these functions on its pool threads, and a
 * Failure thrown here surfaces when that image's turn to be written comes.
 */
#include "screenshots/ScreenshotRenderer.h"

#include "base/AppFolders.h"
#include "screenshots/ImageHeaders.h"
#include "screenshots/ScreenshotDevice.h"
#include "screenshots/ScreenshotDrawing.h"
#include "store/Catalog.h"

namespace lumo {

namespace {

bool isRightToLeft(const std::string& locale) {
    const auto found = Catalog::locale(locale);
    // A locale the catalog doesn't know counts as left-to-right.
    return found && found->rtl;
}

// A capture is refused by its header, before its pixels would take their memory; one whose header
// can't be read is left for the drawing to report.
void requireDrawableSize(const std::string& path) {
    const auto info = ImageHeaders::read(AppFolders::expandingTilde(path));
    // The limit itself still passes: 6000 x 4000 is exactly 24,000,000 and is drawn, 6001 x 4000
    // throws.
    if (info && info->width * info->height > ScreenshotRenderer::largestImagePixels)
        throw ScreenshotRenderer::Failure::tooLarge(path, info->width, info->height);
}

} // namespace

RenderResult ScreenshotRenderer::drawShot(const ScreenshotShot& shot, const ScreenshotDevice& device,
                                          const ScreenshotStyle& style, const std::string& locale) {
    requireDrawableSize(shot.capture);
    // The render run's planShot counts the second capture's memory under this same "duo"
    // condition, so change both together.
    if (shot.secondCapture && shot.templateID == "duo") requireDrawableSize(*shot.secondCapture);
    return ScreenshotDrawing::shared().drawShot(shot, device, style, locale, isRightToLeft(locale));
}

std::vector<RenderResult> ScreenshotRenderer::drawPanorama(const std::string& capture,
                                                           const std::vector<ScreenshotSetSpec::Text>& texts,
                                                           const ScreenshotDevice& device, const ScreenshotStyle& style,
                                                           const std::string& locale, double tilt) {
    requireDrawableSize(capture);
    // The tilt keeps its sign here, even for right-to-left locales; the flag goes beside it.
    return ScreenshotDrawing::shared().drawPanorama(capture, texts, device, style, locale, isRightToLeft(locale), tilt);
}

} // namespace lumo
