#pragma once

#include "screenshots/ScreenshotDrawing.h"

#include <mutex>

namespace lumo {

// The drawing module's operations: Cairo for painting, Pango with our pinned fonts for text. One
// call runs at a time (the font map and the hyphenation dictionaries are shared).
class CairoScreenshotDrawing final : public ScreenshotDrawing {
public:
    RenderResult drawShot(const ScreenshotShot& shot, const ScreenshotDevice& device, const ScreenshotStyle& style,
                          const std::string& locale, bool rightToLeft) override;
    std::vector<RenderResult> drawPanorama(const std::string& capture, const std::vector<ScreenshotSetSpec::Text>& texts,
                                           const ScreenshotDevice& device, const ScreenshotStyle& style,
                                           const std::string& locale, bool rightToLeft, double tilt) override;
    TextMeasure measureText(const std::string& headline, const std::optional<std::string>& subheadline,
                            const ScreenshotStyle& style, bool rightToLeft, const std::string& locale, double boxWidth,
                            double headlineSize) override;
    double lineWidth(const std::string& text, const ScreenshotStyle& style, bool rightToLeft, double size) override;

private:
    std::mutex mutex_;
};

} // namespace lumo
