#pragma once

#include <cstdint>

namespace lumo {

// The verdict a screen gives a figure; `none` has no verdict. Colours come from the theme.
enum class Tone { good, okay, bad, none };

// The band of a listing score: bad below 40, okay below 70, else good.
constexpr Tone scoreTone(int64_t score) {
    return score < 40 ? Tone::bad : score < 70 ? Tone::okay : Tone::good;
}

// The window's named colours. Each has a light and a dark value (ui/components/Theme); plain
// functions name them so that what colours a text is decided, and tested, without a display.
enum class ColorToken {
    background,
    surface,
    subtleFill,
    border,
    text,
    secondaryText,
    faintText,
    mutedText,
    accentStrong,
    accent,
    accentFill,
    good,
    okay,
    bad,
    goodText,
    okayText,
    badText,
    fieldOutline, // text fields' and pop-ups' edges, visible on a card in either appearance
    yellow,       // the desktop's yellow: a starred app's star
};

// Tone colours of dots and fills; `none` takes the view's own neutral colour.
constexpr ColorToken toneColor(Tone tone, ColorToken none) {
    return tone == Tone::good   ? ColorToken::good
           : tone == Tone::okay ? ColorToken::okay
           : tone == Tone::bad  ? ColorToken::bad
                                : none;
}

// Tone colours of text; `none` takes the view's own neutral colour.
constexpr ColorToken toneTextColor(Tone tone, ColorToken none) {
    return tone == Tone::good   ? ColorToken::goodText
           : tone == Tone::okay ? ColorToken::okayText
           : tone == Tone::bad  ? ColorToken::badText
                                : none;
}

} // namespace lumo
