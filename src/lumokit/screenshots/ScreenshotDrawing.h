#pragma once

#include "screenshots/ScreenshotSetSpec.h"

#include <optional>
#include <string>
#include <vector>

namespace lumo {

struct ScreenshotDevice;

// The drawing operations (Cairo, Pango, fontconfig, HarfBuzz, libhyphen, libpng, libjpeg). They live
// in a module of their own that the first drawing or measurement opens, so that a server session
// that never draws never loads those libraries. Calls may come from any thread; the module runs
// one at a time.
class ScreenshotDrawing {
public:
    // The module's file, next to the executable.
    static constexpr const char* moduleFile = "libvantor-lumo-drawing.so";

    // The module's operations, opened once; std::runtime_error when the module can't be opened.
    static ScreenshotDrawing& shared();

    virtual ~ScreenshotDrawing() = default;

    // Throw ScreenshotRenderer::Failure.
    virtual RenderResult drawShot(const ScreenshotShot& shot, const ScreenshotDevice& device,
                                  const ScreenshotStyle& style, const std::string& locale, bool rightToLeft) = 0;
    virtual std::vector<RenderResult> drawPanorama(const std::string& capture,
                                                   const std::vector<ScreenshotSetSpec::Text>& texts,
                                                   const ScreenshotDevice& device, const ScreenshotStyle& style,
                                                   const std::string& locale, bool rightToLeft, double tilt) = 0;

    // What the words of one locale take in a text box, measured with the drawing's own text code.
    struct TextMeasure {
        std::string brokenHeadline;          // after the break at CJK punctuation
        double neededHeight = 0;             // of the whole block at the box width
        int headlineLines = 1;               // the broken headline in the bold system font
        int subheadlineLines = 0;            // 0 without a subheadline
        std::vector<std::string> splitWords; // words a line break cuts in the middle
    };
    virtual TextMeasure measureText(const std::string& headline, const std::optional<std::string>& subheadline,
                                    const ScreenshotStyle& style, bool rightToLeft, const std::string& locale,
                                    double boxWidth, double headlineSize) = 0;
    // The single-line width of the text set as a headline (no cascade font).
    virtual double lineWidth(const std::string& text, const ScreenshotStyle& style, bool rightToLeft,
                             double size) = 0;
};

} // namespace lumo
