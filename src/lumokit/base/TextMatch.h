#pragma once

#include <string>
#include <string_view>

namespace lumo {

// The one way terms are compared with other terms and with listing texts.
struct TextMatch {
    TextMatch() = delete;

    // Letter case and character width folded without a locale, white space and line breaks trimmed
    // at both ends, then each pair of spaces replaced by one in a single left-to-right pass (so
    // three spaces become two). The result is in NFC, so equivalent spellings fold alike.
    static std::string fold(std::string_view text);
    // `fold`, then accents removed from Latin, Greek and Cyrillic letters ("Café" and "cafe" match).
    static std::string looseFold(std::string_view text);
    // The accents of Latin, Greek and Cyrillic letters removed, nothing else changed; in NFC.
    static std::string withoutAccents(std::string_view text);
    // Whether fold(text) holds fold(term) as a substring of whole characters. No word boundaries:
    // "note" is in "Notes Pro". A term that folds to nothing is contained nowhere.
    static bool contains(std::string_view text, std::string_view term);

    // The key under which Apple Ads figures of a term are stored and matched: `fold`, lower-cased.
    static std::string termKey(std::string_view term);
};

} // namespace lumo
