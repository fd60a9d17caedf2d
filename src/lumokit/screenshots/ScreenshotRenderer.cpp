#include "screenshots/ScreenshotRenderer.h"

#include "screenshots/ScreenshotDevice.h"
#include "screenshots/ScreenshotDrawing.h"
#include "store/Catalog.h"

namespace lumo {

namespace {

bool isRightToLeft(const std::string& locale) {
    const auto found = Catalog::locale(locale);
    return found && found->rtl;
}

} // namespace

RenderResult ScreenshotRenderer::drawShot(const ScreenshotShot& shot, const ScreenshotDevice& device,
                                          const ScreenshotStyle& style, const std::string& locale) {
    return ScreenshotDrawing::shared().drawShot(shot, device, style, locale, isRightToLeft(locale));
}

std::vector<RenderResult> ScreenshotRenderer::drawPanorama(const std::string& capture,
                                                           const std::vector<ScreenshotSetSpec::Text>& texts,
                                                           const ScreenshotDevice& device, const ScreenshotStyle& style,
                                                           const std::string& locale, double tilt) {
    return ScreenshotDrawing::shared().drawPanorama(capture, texts, device, style, locale, isRightToLeft(locale), tilt);
}

} // namespace lumo
