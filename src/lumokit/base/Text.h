#pragma once

#include <compare>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

// Every Unicode operation of the program, on UTF-8 text. Only the operations named localized depend
// on the user's locale (ICU's default locale).
// Texts from outside (files, answers, arguments) go through repairedUTF8 first: the operations
// below pass invalid bytes through as they are.
// Counts are of user-perceived characters (extended grapheme clusters): an emoji with its
// modifiers, a flag, or a letter with its combining marks is one character.
struct Text {
    Text() = delete;

    static std::size_t graphemeCount(std::string_view text);
    // The first `count` characters (all of them when there are fewer).
    static std::string graphemePrefix(std::string_view text, std::size_t count);
    // The byte offset of the first occurrence of `part` that starts and ends between characters,
    // so "e" is not found inside "e" + U+0301. Both texts should be in the same normal form.
    static std::optional<std::size_t> find(std::string_view text, std::string_view part);

    // Canonical composition (NFC).
    static std::string nfc(std::string_view text);
    // Full Unicode case mapping of the root locale ("ß" upper-cases to "SS", "İ" is no Turkish case).
    static std::string lowercased(std::string_view text);
    // Lower case as the language (a code such as "tr" or "tr-TR") writes it: in Turkish and
    // Azerbaijani "I" becomes "ı" and "İ" becomes "i"; elsewhere as lowercased.
    static std::string lowercasedIn(std::string_view text, std::string_view language);
    static std::string uppercased(std::string_view text);
    // Without white space and line breaks (Unicode White_Space) at both ends.
    static std::string trimmed(std::string_view text);
    // Without white space other than line breaks at both ends: the tab and every Unicode space
    // separator (the no-break spaces and the ideographic space included). A final line break stays.
    static std::string trimmedSpaces(std::string_view text);
    // The text without any leading or trailing `character`: "//a/b/" without '/' is "a/b".
    static std::string_view withoutSurrounding(std::string_view text, char character);
    // The parts in order with the separator between each two; the empty text for no parts.
    static std::string joined(const std::vector<std::string>& parts, std::string_view separator);
    // The parts between separators, empty ones included: "a..b" split at '.' is "a", "", "b".
    static std::vector<std::string> split(std::string_view text, char separator);
    enum class PieceTrim { none, spaces };
    // The items of a list written with separators: the parts that are not empty, in order with
    // repeats. With PieceTrim::spaces each part is first trimmed as trimmedSpaces trims, so
    // " a, ,b\t," gives "a" and "b".
    static std::vector<std::string> listItems(std::string_view text, PieceTrim trim = PieceTrim::spaces,
                                              char separator = ',');
    // The text on one line: each line break (CR LF as one) becomes one space.
    static std::string oneLine(std::string_view text);
    // U+000A to U+000D, U+0085, U+2028 and U+2029.
    static bool isLineBreak(char32_t scalar);
    // The C0 and C1 control characters and DEL (general category Cc).
    static bool isControl(char32_t scalar);
    // The text with each control character written as an escape ("\n", "\t", "\r", else "\u001B"),
    // except those in `kept`, which stay as they are. Shows text that holds them, NUL included, in
    // full wherever it is displayed.
    static std::string escapedControls(std::string_view text, std::string_view kept = {});
    // The Unicode Alphabetic property: letters of every script, and marks that are part of them.
    static bool isAlphabetic(char32_t scalar);

    static bool isASCII(std::string_view text);
    static bool isValidUTF8(std::string_view bytes);
    // Valid UTF-8, each invalid sequence replaced by U+FFFD (one per maximal invalid subpart).
    static std::string repairedUTF8(std::string_view bytes);

    // The text as UTF-16 code units (each invalid byte sequence as U+FFFD), and back (each unpaired
    // surrogate as U+FFFD), for work that indexes text by UTF-16 offsets.
    static std::u16string utf16(std::string_view utf8);
    static std::string fromUTF16(std::u16string_view utf16);

    // Plain text order: Unicode scalar values compared after NFC, so canonically equivalent texts
    // are equal and no locale rule applies.
    static std::strong_ordering compare(std::string_view a, std::string_view b);
    static bool precedes(std::string_view a, std::string_view b) { return compare(a, b) < 0; }

    // The order a person expects in a list: the user's locale (ICU's default locale) collation,
    // letter case ignored.
    static bool localizedCaseInsensitivePrecedes(std::string_view a, std::string_view b);
    // Whether `text` holds `part` as whole characters, letter case ignored in the user's locale: full
    // case folding ("strasse" finds "Straße"), with the Turkic dotted and dotless i in Turkish and
    // Azerbaijani ("istanbul" finds "İstanbul" there). The empty part is in every text.
    static bool localizedCaseInsensitiveContains(std::string_view text, std::string_view part);
    // The order of names in a file browser: the user's locale, runs of digits by their value ("2"
    // before "10"), letter case only to order texts that differ in nothing else.
    static std::weak_ordering localizedStandardCompare(std::string_view a, std::string_view b);

    // The user-perceived characters of the text, in order, as views into it.
    static std::vector<std::string_view> characters(std::string_view text);
    // The Unicode scalars of the text; each invalid byte sequence reads as U+FFFD.
    static std::u32string scalars(std::string_view text);
    // The maximal runs of scalars for which `keep` holds, in order, as views into the text.
    static std::vector<std::string_view> runs(std::string_view text, bool (*keep)(char32_t scalar));
    // A letter, mark or number of any script (general categories L, M and N).
    static bool isAlphanumeric(char32_t scalar);
    // Alphabetic, or with a numeric value (digits, "½", "Ⅻ").
    static bool isLetterOrNumber(char32_t scalar);
    // A letter or mark of any script (general categories L and M).
    static bool isLetterOrMark(char32_t scalar);
    // Unicode White_Space: spaces of every width, tabs and line breaks.
    static bool isWhiteSpace(char32_t scalar);
};

} // namespace lumo
