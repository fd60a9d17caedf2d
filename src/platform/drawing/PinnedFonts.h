#pragma once

#include <pango/pango.h>
#include <string>

namespace lumo {

// The fonts every screenshot is set in, from our own fontconfig configuration that names the exact
// installed files (never the machine's own configuration), so a render is the same on every machine.
// Hinting is off and glyph positions are not rounded, for the same reason.
struct PinnedFonts {
    PinnedFonts() = delete;

    // A new context for laying text out in the locale's language, right to left when asked; the
    // caller unrefs it. Null when the fonts can't be set up.
    static PangoContext* context(const std::string& locale, bool rightToLeft);

    // Family lists. The system face is Inter; other scripts (Arabic, Hebrew, Thai, the Indian
    // scripts) fall back to Noto faces, and Chinese,
    // Japanese and Korean text to the Noto CJK face of the locale's region.
    static std::string systemFamilies(const std::string& locale);
    // The serif design (Noto Serif), with a serif CJK cascade for Chinese, Japanese and Korean locales.
    static std::string serifFamilies(const std::string& locale);
};

} // namespace lumo
