/*
 * Computes where text and pictures go on a canvas, as fractions of its width W and height H;
 * nothing is measured or drawn here. ShotArrangement::of picks one of three builders by template,
 * and each returns a complete arrangement from its arguments alone. Picture order matters, as
 * later ones cover earlier ones where boxes overlap.
 */
#include "ShotArrangement.h"

#include "screenshots/ScreenshotRenderer.h"
#include "screenshots/ScreenshotSetSpec.h"

#include <algorithm>

namespace lumo {

namespace {

// Two devices under a text band; in right-to-left languages the second capture takes the first place.
ShotArrangement duo(const ScreenshotStyle& style, double W, double H, bool landscape, bool rightToLeft) {
    // On a 1000 by 2000 canvas the band is 400 high and the text box runs from 100 to 380, clear
    // of the pictures below.
    const double band = landscape ? 0.22 * H : 0.2 * H;
    const double k = style.layout ? style.layout->headlineSize.value_or(0.085) : 0.085;
    ShotArrangement arrangement;
    arrangement.text = {{0.07 * W, 0.05 * H, 0.86 * W, band - 0.06 * H},
                        k * std::min(W, H) * (landscape ? 1.1 : 1.0),
                        2,
                        false};
    if (landscape) {
        // On 2000 by 1000 each box is 840 wide: the first spans 120 to 960, the second 1040 to
        // 1880, leaving equal margins.
        const double gap = 0.04 * W, width = (0.88 * W - gap) * 0.5, height = H - band - 0.06 * H;
        arrangement.pictures = {
            {rightToLeft, true, true, {0.06 * W, band, width, height}},
            {!rightToLeft, true, true, {0.06 * W + width + gap, band + 0.04 * H, width, height}}};
    } else {
        // The boxes overlap from 0.35 W to 0.65 W, with the second picture in front. Both are a
        // full H high from below the band, so they run past the bottom edge. The places stay fixed
        // in right-to-left languages; only the captures swap.
        arrangement.pictures = {{rightToLeft, true, false, {0.03 * W, band, 0.62 * W, H}},
                                {!rightToLeft, true, false, {0.35 * W, band + 0.07 * H, 0.62 * W, H}}};
    }
    return arrangement;
}

ShotArrangement fullBleed(const ScreenshotStyle& style, double W, double H, bool landscape,
                          bool rightToLeft) {
    const auto& layout = style.layout;
    ShotArrangement arrangement;
    if (layout && layout->textOverImage.value_or(false)) {
        const double width = layout->textWidth.value_or(0.5) * W;
        const double inset = layout->textInset.value_or(0.055) * W;
        // The text goes to the right for trailing in left-to-right or leading in right-to-left; on
        // both counts at once it returns to the left. With W at 1000 and the defaults, left is 445
        // or 55.
        double left = (style.textAlignment == "trailing") != rightToLeft ? W - inset - width : inset;
        // Centring ignores the inset.
        if (style.textAlignment == "center") left = W / 2 - width / 2;
        arrangement.text = {
            {left, layout->textTop.value_or(0.03) * H, width, layout->textHeight.value_or(0.18) * H},
            layout->headlineSize.value_or(0.085) * W,
            2,
            false};
        arrangement.pictures = {{false, false, false, {0, 0, W, H}}};
        arrangement.picturesUnderText = true;
        return arrangement;
    }
    const double band = landscape ? 0.2 * H : 0.16 * H;
    const double k = layout ? layout->headlineSize.value_or(0.085) : 0.085;
    arrangement.text = {{0.06 * W, 0.12 * band, 0.88 * W, 0.8 * band}, k * std::min(W, H), 2, false};
    arrangement.pictures = {{false, false, false, {0, band, W, H - band}}};
    return arrangement;
}

ShotArrangement framed(const ScreenshotStyle& style, double W, double H, bool landscape) {
    const double baseSize = ScreenshotRenderer::framedHeadlineSize(style, W, H);
    ShotArrangement arrangement;
    // Text beside the device is only for styles without a layout; with one, a landscape canvas
    // also gets its text above.
    if (!style.layout && landscape) {
        arrangement.text = {{0.05 * W, 0.12 * H, 0.3 * W, 0.76 * H}, baseSize, 4, true};
        arrangement.pictures = {{false, true, true, {0.38 * W, 0.08 * H, 0.58 * W, 0.84 * H}}};
        return arrangement;
    }
    if (!style.layout) {
        arrangement.text = {{0.07 * W, 0.045 * H, 0.86 * W, 0.25 * H - 0.065 * H}, baseSize, 3, false};
        arrangement.pictures = {{false, true, false, {0.08 * W, 0.25 * H, 0.84 * W, 0.75 * H + 0.06 * H}}};
        return arrangement;
    }
    const auto& layout = *style.layout;
    // With H at 2000 the defaults give 90 and 500, and a text box 380 high. A layout that puts the
    // text at or below the screen still gets a height of 1.
    const double textTop = layout.textTop.value_or(0.045) * H,
                 screenTop = layout.screenTop.value_or(0.25) * H;
    arrangement.text = {
        {0.07 * W, textTop, 0.86 * W, std::max(1.0, screenTop - textTop - 0.015 * H)}, baseSize, 3, false};
    const double outer = layout.screenWidth.value_or(0.84) * W;
    const double bezel =
        std::clamp(layout.frameWidth.value_or(0.022), 0.0, ScreenshotRenderer::largestFrameWidth) * outer;
    // The box is the screen inside the frame, so the bezel comes off both sides and the top: an
    // outer width of 840 with a bezel of 20 leaves 800, still centred.
    arrangement.pictures = {
        {false, true, false, {W / 2 - (outer - 2 * bezel) / 2, screenTop + bezel, outer - 2 * bezel, H}}};
    return arrangement;
}

} // namespace

ShotArrangement ShotArrangement::of(const std::string& templateID, const ScreenshotStyle& style, double width,
                                    double height, bool rightToLeft) {
    // A square canvas counts as portrait.
    const bool landscape = height < width;
    if (templateID == "duo") return duo(style, width, height, landscape, rightToLeft);
    if (templateID == "full-bleed") return fullBleed(style, width, height, landscape, rightToLeft);
    return framed(style, width, height, landscape);
}

} // namespace lumo
