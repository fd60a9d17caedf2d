#pragma once

#include <pango/pango.h>
#include <string>

namespace lumo {

// The fonts every screenshot is set in, from our own fontconfig configuration that names the exact
// installed files (never the machine's own configuration), so a render is the same on every machine.
// Hinting is off and glyph positions are not rounded, for the same reason.
struct PinnedFonts {
    PinnedFonts() = delete;

    // A font map (with its font caches) borrowed by one thread for one drawing call: a Pango font
    // map must not be used by two threads at once. Maps are kept for later leases, so at most as
    // many exist as calls ever ran at the same time. A lease inside a lease uses the outer one's map.
    class Lease {
    public:
        Lease();
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

    private:
        bool holder_ = false; // this lease took the map and gives it back
    };

    // A new context for laying text out in the locale's language, right to left when asked; the
    // caller unrefs it and uses it on this thread only. Its fonts come from the thread's lease, or
    // outside one from a map of the thread's own. Null when the fonts can't be set up.
    static PangoContext* context(const std::string& locale, bool rightToLeft);

    // Family lists. The system face is Inter; other scripts (Arabic, Hebrew, Thai, the Indian
    // scripts) fall back to Noto faces, and Chinese,
    // Japanese and Korean text to the Noto CJK face of the locale's region.
    static std::string systemFamilies(const std::string& locale);
    // The serif design (Noto Serif), with a serif CJK cascade for Chinese, Japanese and Korean locales.
    static std::string serifFamilies(const std::string& locale);
};

} // namespace lumo
