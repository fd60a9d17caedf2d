#pragma once

#include "PixelRect.h"
#include "screenshots/ScreenshotSetSpec.h"

#include <cairo.h>
#include <optional>
#include <pango/pango.h>
#include <string>
#include <vector>

namespace lumo {

// An sRGB colour with alpha 1.
struct RGBColor {
    double red = 0, green = 0, blue = 0;
    bool operator==(const RGBColor&) const = default;
};

// A font as fontconfig is asked for it: a family list (the first that has a glyph sets it), a
// weight, a size in pixels and font variations ("opsz=256").
struct FontChoice {
    std::string families;
    PangoWeight weight = PANGO_WEIGHT_BOLD;
    double size = 0;
    std::string variations;
};

// One paragraph of a text block: its text (a manual break is U+2028), font and look.
struct TextParagraph {
    std::string text;
    FontChoice font;
    double letterSpacing = 0; // pixels between letters
    double lineHeight = 1;    // multiple of the font's line height
    RGBColor color{1, 1, 1};
};

// The headline paragraph and, for a non-empty subheadline, the subheadline paragraph below it.
struct TextBlock {
    TextParagraph headline;
    std::optional<TextParagraph> subheadline;
    double spaceBefore = 0; // above the subheadline
    PangoAlignment alignment = PANGO_ALIGN_LEFT;
    bool rightToLeft = false;
    std::string locale;
};

// The block that fits (or the smallest one tried), its scale, its height at the box width, and the
// notes for the agent.
struct FitResult {
    TextBlock text;
    double scale = 1.0;
    double neededHeight = 0;
    std::vector<std::string> notes;
};

// Setting and measuring the headline and subheadline with real fonts. Lengths are canvas pixels.
// Nothing here throws; a caller on more than one thread holds a PinnedFonts::Lease per call.
struct ScreenshotText {
    ScreenshotText() = delete;

    // Six hexadecimal digits, an optional leading "#", spaces around allowed; none otherwise.
    static std::optional<RGBColor> color(const std::string& text);
    // The serif design for the style's headlineFont "serif", else the bold system face.
    static FontChoice headlineFont(const ScreenshotStyle& style, const std::string& locale, double size);
    static TextBlock attributedText(const ScreenshotShot& shot, const ScreenshotStyle& style, bool rightToLeft,
                                    const std::string& locale, double headlineSize);
    // A Chinese, Japanese or Korean headline that wraps gets one break after its first comma or stop
    // (in a fixed order of marks) that does not end it.
    static std::string punctuationBreak(const std::string& headline, const std::string& locale, double width,
                                        double size);
    // Words of 6 or more UTF-16 units wider than the width get dictionary hyphenation points; a point
    // a line ends at becomes a visible hyphen and a forced break.
    static TextBlock hyphenate(const TextBlock& block, const std::string& locale, double width);
    // The words a line break at the width cuts between two letters (not CJK, Hangul or Thai).
    static std::vector<std::string> splitWords(const TextBlock& block, double width);
    // Shrinks the block in steps of 0.05 down to about 0.6 until it fits the box and the headline
    // takes at most lineLimit lines.
    static FitResult fitText(const ScreenshotShot& shot, const ScreenshotStyle& style, bool rightToLeft,
                             const std::string& locale, const PixelRect& box, double baseSize, int lineLimit);
    // Draws the block top-aligned in the box, cut after the last line that fits within
    // max(1, min(box height, needed)) + 2.
    static void drawText(cairo_t* cairo, const TextBlock& block, const PixelRect& box, double neededHeight);

    // The system face (Inter, with the locale's fallbacks) in the weight.
    static FontChoice systemFont(const std::string& locale, PangoWeight weight, double size);
    // The height the block needs at the width.
    static double neededHeight(const TextBlock& block, double width);
    // The lines of the text set plainly in the font at the width; 0 when they can't be read.
    static int plainLines(const std::string& text, const FontChoice& font, const std::string& locale, double width);
    // The width of the block's headline set as a single line.
    static double lineWidth(const TextBlock& block);
};

} // namespace lumo
