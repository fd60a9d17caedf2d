#pragma once

#include "screenshots/ScreenshotSetSpec.h"

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// How much room one locale's headline and subheadline need on a canvas, measured with the
// renderer's own text code. Sizes are canvas pixels.
struct TextSpace {
    std::string locale;
    int64_t headlineLines = 0;
    std::optional<std::string> suggestedHeadline; // one "\n" for an even two-line wrap
    int64_t subheadlineLines = 0;
    int64_t headlineSize = 0;
    int64_t subheadlineSize = 0;
    int64_t boxWidth = 0;
    int64_t textHeight = 0;
    int64_t screenCanStartAt = 0;
    double leftForScreen = 0; // share of the canvas height below that point
    std::string typography;
    std::vector<std::string> notes;

    bool operator==(const TextSpace&) const = default;
    // Keys are the field names; suggestedHeadline is left out when absent and optional when decoding,
    // every other key required (LumoError::badData otherwise).
    nlohmann::json toJSON() const;
    static TextSpace fromJSON(const nlohmann::json& json);

    // The headline size is the framed drawing's (ScreenshotRenderer::framedHeadlineSize: a share of
    // the canvas's shorter side); the box is widthShare x W wide and the text starts paddingShare x H
    // from the top.
    static TextSpace advise(const std::string& headline, const std::optional<std::string>& subheadline,
                            const std::string& locale, double widthShare, double paddingShare, int64_t width,
                            int64_t height, const ScreenshotStyle& style, int headlineLineLimit);
    // The single-line width of the text set as a headline.
    static double lineWidth(const std::string& text, const ScreenshotStyle& style, bool rightToLeft, double size);
    // The headline with one "\n" that evens out a two-line wrap whose last line is short; none when
    // the wrap is even enough or there is no better break.
    static std::optional<std::string> balancedBreak(const std::string& headline, const ScreenshotStyle& style,
                                                    bool rightToLeft, const std::string& locale, double boxWidth,
                                                    double size);
};

} // namespace lumo
