/*
 * Finds printf-style placeholders in a text and builds the text checks on them: whether a source
 * has anything to translate, and what is wrong with a translation. The blanking and both checks go
 * through placeholders(), so a change to its pattern shifts them together. The last function,
 * apart from these, shortens a locale to a catalog language.
 */
#include "apptext/StringCatalog.h"
#include "apptext/XLIFF.h"
#include "base/Regex.h"
#include "base/Text.h"

#include <algorithm>
#include <cstdio>

namespace lumo {

namespace {

// Built once, on the first call. Matches forms such as "%@", "%1$@", "%lld" and "%.2f", and also
// "%%", which callers handle themselves.
const Regex& placeholderPattern() {
    static const Regex pattern(
        R"(%(\d+\$)?[-+ #0]*\d*(\.\d+)?(hh|h|ll|l|q|z|t|j)?[@dDiuUxXoOfFeEgGcCsSpaA%])");
    return pattern;
}

// The search resumes after the inserted text, so a replacement holding the target can't loop; an
// empty target would match forever.
void replaceEveryOccurrence(std::string& text, std::string_view target, std::string_view replacement) {
    if (target.empty()) return;
    for (auto at = text.find(target); at != std::string::npos;
         at = text.find(target, at + replacement.size()))
        text.replace(at, target.size(), replacement);
}

// "U+0007".
std::string codePointName(char32_t scalar) {
    // Fits the longest case: "U+", eight hex digits and the terminating null take 11 bytes.
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(scalar));
    return name;
}

} // namespace

std::vector<std::string> StringCatalog::placeholders(std::string_view text) {
    // Every placeholder starts with a percent sign; most texts have none.
    if (text.find('%') == std::string_view::npos) return {};
    std::vector<std::string> found = placeholderPattern().matches(text);
    // "%%" prints a plain percent sign and takes no argument, so a translation is free to drop or
    // add it.
    std::erase(found, "%%");
    // Sorted so that word order may change: "%d of %@" and "%@ has %d" give equal lists. Repeats
    // stay, so using "%@" once instead of twice is still a difference.
    std::sort(found.begin(), found.end());
    return found;
}

// A space, not nothing, takes the placeholder's place, so "a%@b" stays two words. "%%" is left in,
// because placeholders() drops it.
std::string StringCatalog::blankingPlaceholders(std::string_view text) {
    std::string blanked(text);
    for (const auto& placeholder : placeholders(text))
        replaceEveryOccurrence(blanked, placeholder, " ");
    return blanked;
}

// Needs two letters or marks outside placeholders: "OK" passes, "%lld x" doesn't, since the
// letters of "%lld" are blanked first.
bool StringCatalog::isTranslatableText(std::string_view text) {
    std::string letters = blankingPlaceholders(text);
    replaceEveryOccurrence(letters, "%%", " ");
    std::size_t count = 0;
    for (const char32_t scalar : Text::scalars(letters))
        if (Text::isLetterOrMark(scalar) && ++count > 1) return true;
    return false;
}

// Collects the problems rather than stopping at the first; an empty result means none was found.
// An empty translation of "%d files" gives two: "empty" and the placeholder difference.
std::vector<std::string> StringCatalog::translationProblem(std::string_view source,
                                                           std::string_view translation) {
    std::vector<std::string> problems;
    if (Text::trimmed(translation).empty()) problems.emplace_back("empty");
    // Xcode carries translations through XLIFF files, which can't hold such a character at all.
    if (const auto forbidden = XLIFF::forbiddenCharacter(translation))
        problems.push_back("holds " + codePointName(*forbidden) +
                           ", a character Xcode's translation files can't carry: remove it");
    const auto expected = placeholders(source);
    const auto given = placeholders(translation);
    if (expected != given)
        problems.push_back("placeholders differ: " + Text::joined(expected, " ") + " vs " +
                           Text::joined(given, " "));
    return problems;
}

// The listed codes are kept whole, by exact spelling; otherwise the first non-empty piece before a
// dash is the language, so "de-DE" becomes "de" while "pt-BR" stays. A locale with no such piece,
// such as "-", comes back unchanged.
std::string catalogLanguage(std::string_view locale) {
    static constexpr std::string_view kept[] = {"pt-BR", "pt-PT", "zh-Hans", "zh-Hant", "en-GB",
                                                "en-AU", "en-CA", "fr-CA",   "es-MX"};
    if (std::find(std::begin(kept), std::end(kept), locale) != std::end(kept)) return std::string(locale);
    std::size_t from = 0;
    while (from < locale.size()) {
        const auto dash = locale.find('-', from);
        const auto piece =
            locale.substr(from, dash == std::string_view::npos ? std::string_view::npos : dash - from);
        if (!piece.empty()) return std::string(piece);
        if (dash == std::string_view::npos) break;
        from = dash + 1;
    }
    return std::string(locale);
}

} // namespace lumo
