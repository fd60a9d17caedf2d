/*
 * Paints one wide strip two or three pages across, then cuts it into one PNG per page.
 * drawPanorama lays down the background, a text block on each page and finally one tilted device
 * over the first page boundary; cutting comes last, so the device carries on exactly from one page
 * to the next. The two measuring methods paint nothing, but build their text with the same
 * ScreenshotText helpers. Each public method takes a font lease before it touches any text and
 * holds it until it returns.
 */
#include "CairoScreenshotDrawing.h"

#include "PinnedFonts.h"
#include "ScreenshotPainting.h"
#include "ScreenshotText.h"
#include "screenshots/ScreenshotDevice.h"
#include "screenshots/ScreenshotRenderer.h"

#include <cmath>

namespace lumo {

namespace {

// The strip's background: a diagonal gradient from the top-left to the bottom-right corner.
void drawStripBackground(cairo_t* cairo, const ScreenshotStyle& style, double width, double height) {
    const auto colors = ScreenshotPainting::backgroundColors(style);
    // The stop offsets below divide by the colour count less one, so a single colour would give
    // 0/0.
    if (colors.size() < 2) {
        ScreenshotPainting::drawBackground(cairo, style, {0, 0, width, height});
        return;
    }
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, width, height);
    // Stops are evenly spaced: three colours land at 0, 0.5 and 1.
    for (size_t i = 0; i < colors.size(); ++i)
        cairo_pattern_add_color_stop_rgb(gradient, static_cast<double>(i) / static_cast<double>(colors.size() - 1),
                                         colors[i].red, colors[i].green, colors[i].blue);
    cairo_save(cairo);
    cairo_rectangle(cairo, 0, 0, width, height);
    cairo_set_source(cairo, gradient);
    cairo_fill(cairo);
    cairo_restore(cairo);
    // The context holds its own reference to its source, so this gives up only the one from
    // creation.
    cairo_pattern_destroy(gradient);
    // The image goes over the gradient, which stays as the background when the file can't be
    // loaded.
    if (style.backgroundImage)
        if (const auto image = ScreenshotPainting::loadImage(*style.backgroundImage))
            ScreenshotPainting::drawImageFilling(cairo, image.get(), {0, 0, width, height});
}

std::string pagePNG(cairo_surface_t* strip, int page, int width, int height) {
    const Surface surface = ScreenshotPainting::surface(width, height);
    if (surface == nullptr) throw ScreenshotRenderer::Failure::drawing();
    const Cairo cairo(cairo_create(surface.get()));
    // Shifts the strip left by whole pages: with pages 1000 pixels wide, page 1 puts it at x =
    // -1000, so strip columns 1000 to 1999 land on 0 to 999. The shift is a whole number of
    // pixels, so nothing is resampled.
    cairo_set_source_surface(cairo.get(), strip, -static_cast<double>(width) * page, 0);
    cairo_paint(cairo.get());
    // A Cairo context keeps its first error, so this one check covers the steps above.
    if (cairo_status(cairo.get()) != CAIRO_STATUS_SUCCESS) throw ScreenshotRenderer::Failure::drawing();
    return ScreenshotPainting::pngData(surface.get());
}

} // namespace

std::vector<RenderResult> CairoScreenshotDrawing::drawPanorama(const std::string& capturePath,
                                                               const std::vector<ScreenshotSetSpec::Text>& texts,
                                                               const ScreenshotDevice& device,
                                                               const ScreenshotStyle& style, const std::string& locale,
                                                               bool rightToLeft, double tilt) {
    // Declared before the surfaces, so it is destroyed after them.
    const SurfaceMemory::Use memory;
    const PinnedFonts::Lease fonts;
    const Surface capture = ScreenshotPainting::loadImage(capturePath);
    if (capture == nullptr) throw ScreenshotRenderer::Failure::unreadable(capturePath);
    // Must precede mainSize() and the text look-up below, where size() - 1 would wrap round for an
    // empty list.
    if (device.sizes.empty() || texts.empty()) throw ScreenshotRenderer::Failure::drawing();
    const auto [pageWidth, pageHeight] = device.mainSize();
    // One or two texts make two pages, three or more make three; a fourth text isn't drawn.
    const int pages = texts.size() < 3 ? 2 : 3;
    const double W = static_cast<double>(pageWidth), H = static_cast<double>(pageHeight);
    const Surface strip = ScreenshotPainting::surface(static_cast<int>(pageWidth) * pages, static_cast<int>(pageHeight));
    if (strip == nullptr) throw ScreenshotRenderer::Failure::drawing();
    const Cairo cairo(cairo_create(strip.get()));
    drawStripBackground(cairo.get(), style, W * pages, H);

    std::vector<RenderResult> results(static_cast<size_t>(pages));
    // Sizes are fractions of one page's width, not the strip's: 0.085 of 1000 pixels is 85.
    const double baseSize = W * (style.layout ? style.layout->headlineSize.value_or(0.085) : 0.085);
    for (int page = 0; page < pages; ++page) {
        // The last text repeats when there are fewer texts than pages: one text serves both pages,
        // as min(1, 0) is 0.
        const auto& text = texts[std::min(static_cast<size_t>(page), texts.size() - 1)];
        // A margin of 7% on both sides of the page: with W = 1000, page 1's box runs from x = 1070
        // to 1930.
        const PixelRect box{W * page + 0.07 * W, 0.045 * H, 0.86 * W, 0.22 * H};
        ScreenshotShot shot;
        shot.headline = ScreenshotText::punctuationBreak(text.headline, locale, box.width, baseSize);
        shot.subheadline = text.subheadline;
        const auto fit = ScreenshotText::fitText(shot, style, rightToLeft, locale, box, baseSize, 3);
        ScreenshotText::drawText(cairo.get(), fit.text, box, fit.neededHeight);
        results[static_cast<size_t>(page)].notes = fit.notes;
    }

    const double deviceHeight = 0.8 * H;
    // Keeps the capture's proportions: with H = 2000 the height is 1600, and a 1000 by 2000
    // capture gets a width of 800. The double comes first, so no integer division takes place.
    const double deviceWidth = deviceHeight * cairo_image_surface_get_width(capture.get()) /
                               cairo_image_surface_get_height(capture.get());
    cairo_save(cairo.get());
    // The origin moves to the boundary between pages 0 and 1, so the device, drawn centred on it,
    // also turns about its own middle. Untilted, its box spans 0.24 H to 1.04 H and runs off the
    // bottom edge.
    cairo_translate(cairo.get(), W, 0.64 * H);
    // Positive angles turn clockwise here, as y grows downwards; right-to-left strips lean the
    // other way.
    cairo_rotate(cairo.get(), (rightToLeft ? -tilt : tilt) * M_PI / 180);
    ScreenshotPainting::drawDevice(cairo.get(), capture.get(), style, true,
                                   {-deviceWidth / 2, -deviceHeight / 2, deviceWidth, deviceHeight});
    cairo_restore(cairo.get());
    if (cairo_status(cairo.get()) != CAIRO_STATUS_SUCCESS) throw ScreenshotRenderer::Failure::drawing();
    cairo_surface_flush(strip.get());

    for (int page = 0; page < pages; ++page)
        results[static_cast<size_t>(page)].png =
            pagePNG(strip.get(), page, static_cast<int>(pageWidth), static_cast<int>(pageHeight));
    return results;
}

ScreenshotDrawing::TextMeasure CairoScreenshotDrawing::measureText(const std::string& headline,
                                                                   const std::optional<std::string>& subheadline,
                                                                   const ScreenshotStyle& style, bool rightToLeft,
                                                                   const std::string& locale, double boxWidth,
                                                                   double headlineSize) {
    const PinnedFonts::Lease fonts;
    TextMeasure measure;
    // The same break step as in drawPanorama, so the lines counted below include the breaks it
    // adds.
    measure.brokenHeadline = ScreenshotText::punctuationBreak(headline, locale, boxWidth, headlineSize);
    ScreenshotShot shot;
    shot.headline = measure.brokenHeadline;
    shot.subheadline = subheadline;
    // Built in "en-US" whatever the locale (no cascade font); hyphenated in the real one.
    const auto block = ScreenshotText::hyphenate(
        ScreenshotText::attributedText(shot, style, rightToLeft, "en-US", headlineSize), locale, boxWidth);
    measure.neededHeight = ScreenshotText::neededHeight(block, boxWidth);
    const FontChoice bold = ScreenshotText::systemFont(locale, PANGO_WEIGHT_BOLD, headlineSize);
    // Counted on the plain headline in the bold system font, apart from the styled block that
    // gives the height.
    const int headlineLines = ScreenshotText::plainLines(measure.brokenHeadline, bold, locale, boxWidth);
    measure.headlineLines = headlineLines > 0 ? headlineLines : 1;
    if (subheadline && !subheadline->empty()) {
        // A fraction of the headline's size, not of the page: a headline of 100 gives 42 by
        // default.
        const double subSize = headlineSize * (style.layout ? style.layout->subheadlineSize.value_or(0.42) : 0.42);
        const int lines = ScreenshotText::plainLines(*subheadline, ScreenshotText::systemFont(locale, PANGO_WEIGHT_BOLD, subSize),
                                                     locale, boxWidth);
        measure.subheadlineLines = lines > 0 ? lines : 1;
    }
    // Checked on the hyphenated block, the same one the height came from.
    measure.splitWords = ScreenshotText::splitWords(block, boxWidth);
    return measure;
}

// Measures the text as a headline in the given style, with no punctuation break or hyphenation
// applied first.
double CairoScreenshotDrawing::lineWidth(const std::string& text, const ScreenshotStyle& style, bool rightToLeft,
                                         double size) {
    const PinnedFonts::Lease fonts;
    ScreenshotShot shot;
    shot.headline = text;
    return ScreenshotText::lineWidth(ScreenshotText::attributedText(shot, style, rightToLeft, "en-US", size));
}

} // namespace lumo
