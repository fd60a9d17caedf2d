/*
 * Folds terms and listing texts to a common spelling, so that comparing them is a plain comparison
 * of strings. Case goes first, then character width, then white space; removing accents is a
 * separate step on top, which containment and term keys leave out. Pure ASCII text skips the ICU
 * work. No state is kept between calls, and ICU failures come out as std::runtime_error.
 */
#include "base/TextMatch.h"

#include "base/ICUText.h"
#include "base/Text.h"

#include <stdexcept>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace lumo {

namespace {

// The instance is a singleton that ICU owns, so callers must not delete it.
const icu::Normalizer2& normalizer(const icu::Normalizer2* (*instance)(UErrorCode&)) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* made = instance(status);
    if (U_FAILURE(status)) throw std::runtime_error(std::string("Normalizer failed: ") + u_errorName(status));
    return *made;
}

// Full-width and half-width forms (and the ideographic space) become their ordinary forms.
icu::UnicodeString foldWidth(const icu::UnicodeString& text) {
    const icu::Normalizer2& nfkd = normalizer(&icu::Normalizer2::getNFKDInstance);
    icu::UnicodeString folded;
    for (int32_t i = 0; i < text.length();) {
        const UChar32 c = text.char32At(i);
        i += U16_LENGTH(c);
        const auto type = u_getIntPropertyValue(c, UCHAR_DECOMPOSITION_TYPE);
        icu::UnicodeString decomposition;
        // Other compatibility characters stay as they are: "²" does not become "2".
        if ((type == U_DT_WIDE || type == U_DT_NARROW) && nfkd.getDecomposition(c, decomposition))
            folded += decomposition;
        else
            folded += c;
    }
    return folded;
}

// Removes the combining marks that follow a Latin, Greek or Cyrillic base letter. Marks of other
// scripts (kana voicing, Indic vowel signs, Hangul) carry meaning and stay.
icu::UnicodeString foldDiacritics(const icu::UnicodeString& decomposed) {
    icu::UnicodeString folded;
    bool afterAccentableBase = false;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        i += U16_LENGTH(c);
        const bool isMark = u_charType(c) == U_NON_SPACING_MARK;
        // Accents attach with a combining class; variation selectors and the like have none.
        if (isMark && afterAccentableBase && u_getCombiningClass(c) != 0) continue;
        // The flag outlasts a mark, so stacked accents all go: "ế" decomposes to e, U+0302, U+0301
        // and leaves "e". A mark at the very start has no base and stays.
        if (!isMark) afterAccentableBase = c < 0x0510;
        folded += c;
    }
    return folded;
}

std::string halveDoubleSpaces(std::string_view text) {
    std::string halved;
    halved.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        halved.push_back(text[i]);
        // Skips only the second space of a pair, so four spaces leave two, not one.
        if (text[i] == ' ' && i + 1 < text.size() && text[i + 1] == ' ') ++i;
    }
    return halved;
}

std::string foldCaseAndWidth(std::string_view text) {
    if (Text::isASCII(text)) return Text::lowercased(text);
    icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // NFC must come last: half-width "ｶ" and "ﾞ" widen to U+30AB and U+3099, which only then
    // compose to "ガ".
    return Text::nfc(toUTF8(foldWidth(unicode.foldCase(U_FOLD_CASE_DEFAULT))));
}

} // namespace

std::string TextMatch::fold(std::string_view text) {
    return halveDoubleSpaces(Text::trimmed(foldCaseAndWidth(text)));
}

std::string TextMatch::withoutAccents(std::string_view text) {
    if (Text::isASCII(text)) return std::string(text);
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString decomposed = normalizer(&icu::Normalizer2::getNFDInstance)
                                              .normalize(icu::UnicodeString::fromUTF8(icu::StringPiece(
                                                             text.data(), static_cast<int32_t>(text.size()))),
                                                         status);
    if (U_FAILURE(status))
        throw std::runtime_error(std::string("NFD normalization failed: ") + u_errorName(status));
    // Recomposes the marks that were kept, such as kana voicing split off by NFD.
    return Text::nfc(toUTF8(foldDiacritics(decomposed)));
}

// Also drops the dot that case folding leaves behind: "İ" folds to "i" plus U+0307, then becomes
// "i".
std::string TextMatch::looseFold(std::string_view text) {
    return withoutAccents(fold(text));
}

bool TextMatch::contains(std::string_view text, std::string_view term) {
    const std::string foldedTerm = fold(term);
    // Accents count here: "cafe" is not found in "Café".
    return !foldedTerm.empty() && Text::find(fold(text), foldedTerm).has_value();
}

std::string TextMatch::termKey(std::string_view term) {
    // Lower-casing still matters after folding, since Cherokee letters fold to their upper-case
    // forms.
    return Text::lowercased(fold(term));
}

} // namespace lumo
