/*
 * Checks whether a string is a well-formed language tag, whether ICU's locale data can name it,
 * and whether two tags mean the same language. The pattern in isLanguageCode runs before a tag is
 * handed to ICU, both in canonicalLocale and in requireKnownLanguage. Comparisons use the
 * canonical tag first and the minimal tag second. The helpers answer unreadable input with an
 * empty or unchanged value, while the two require functions throw.
 */
#include "apptext/LanguageCode.h"

#include "base/ICUText.h"
#include "base/LumoError.h"
#include "base/Regex.h"
#include "base/Text.h"

#include <algorithm>
#include <optional>
#include <set>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace lumo {

namespace {

constexpr std::size_t maximumSuggestions = 5;

// ICU gives a subtag back as its own display name when its data have none for it.
bool named(const icu::UnicodeString& name, const char* subtag) {
    return !name.isEmpty() && Text::lowercased(toUTF8(name)) != Text::lowercased(subtag);
}

bool knownToLocaleData(std::string_view code) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icu::Locale::forLanguageTag(std::string(code), status);
    if (U_FAILURE(status) || locale.isBogus() || *locale.getLanguage() == '\0') return false;
    const icu::Locale& english = icu::Locale::getEnglish();
    icu::UnicodeString name;
    if (!named(locale.getDisplayLanguage(english, name), locale.getLanguage())) return false;
    // Script and region count only when the tag has them, so "de" passes on its language alone,
    // but one unnamed part fails the whole tag.
    if (*locale.getScript() != '\0' && !named(locale.getDisplayScript(english, name), locale.getScript()))
        return false;
    return *locale.getCountry() == '\0' ||
           named(locale.getDisplayCountry(english, name), locale.getCountry());
}

// Languages with locale data whose English name begins with what was sent ("german" → de).
std::vector<std::string> languagesNamed(std::string_view sent) {
    const std::string wanted = Text::lowercased(Text::trimmedSpaces(sent));
    std::vector<std::string> codes;
    // One or two bytes would be the beginning of too many names to make a useful suggestion.
    if (wanted.size() < 3) return codes;
    int32_t count = 0;
    const icu::Locale* available = icu::Locale::getAvailableLocales(count);
    std::set<std::string> seen;
    for (int32_t i = 0; i < count && codes.size() < maximumSuggestions; ++i) {
        const std::string language = available[i].getLanguage();
        // ICU lists a language again for each of its regions (de, de_AT, de_CH), so repeats are
        // passed over before a name is looked up.
        if (!seen.insert(language).second) continue;
        icu::UnicodeString name;
        icu::Locale(language.c_str()).getDisplayLanguage(icu::Locale::getEnglish(), name);
        if (Text::lowercased(toUTF8(name)).starts_with(wanted)) codes.push_back(language);
    }
    return codes;
}

std::optional<icu::Locale> canonicalLocale(std::string_view code) {
    if (!isLanguageCode(code)) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(std::string(code), status);
    // ICU calls do nothing when handed a failed status, so the one check below covers both steps.
    locale.canonicalize(status);
    if (U_FAILURE(status) || locale.isBogus()) return std::nullopt;
    return locale;
}

std::string tagOf(const icu::Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    auto tag = locale.toLanguageTag<std::string>(status);
    return U_FAILURE(status) ? std::string() : tag;
}

// The shortest code of the same language, as locale data infer the rest ("de-Latn-DE" gives "de").
std::string minimalTag(std::string_view code) {
    auto locale = canonicalLocale(code);
    // A malformed code comes back as sent, and one that can't be minimized falls back to its
    // canonical form.
    if (!locale) return std::string(code);
    UErrorCode status = U_ZERO_ERROR;
    locale->minimizeSubtags(status);
    return U_FAILURE(status) ? canonicalLanguageCode(code) : tagOf(*locale);
}

std::string shownCode(std::string_view code) {
    return "\"" + std::string(code.substr(0, 40)) + "\"";
}

} // namespace

bool isLanguageCode(std::string_view code) {
    // Short enough that no pattern work is spent on hostile lengths.
    if (code.empty() || code.size() > 35) return false;
    // The pattern is built once, on first use. A four-letter first part is refused, since that
    // length belongs to a script, and the anchors make the match cover the whole code. In
    // "de-1996" the last part is too long for a region and passes as a variant: a digit and three
    // more characters.
    static const Regex pattern("\\A(?:[A-Za-z]{2,3}|[A-Za-z]{5,8})(?:-[A-Za-z]{4})?(?:-(?:[A-Za-z]{2}|[0-9]{3}))?"
                               "(?:-(?:[A-Za-z0-9]{5,8}|[0-9][A-Za-z0-9]{3}))*\\z");
    return pattern.found(code);
}

void requireLanguageCode(std::string_view code) {
    if (!isLanguageCode(code))
        throw LumoError::badData(shownCode(code) +
                                 " isn't a language code. Use a code such as de, es-419, zh-Hans or pt-BR.");
}

void requireKnownLanguage(std::string_view code, const std::vector<std::string>& projectLanguages) {
    // The match is byte for byte and comes first, so a language the project already has passes
    // without asking ICU.
    if (std::find(projectLanguages.begin(), projectLanguages.end(), code) != projectLanguages.end()) return;
    if (isLanguageCode(code) && knownToLocaleData(code)) return;
    const auto byName = languagesNamed(code);
    std::string text = shownCode(code) + " isn't a language the app's text or the locale data know.";
    if (!byName.empty()) text += " Did you mean " + Text::joined(byName, " or ") + "?";
    if (!projectLanguages.empty())
        text += " The app's text has " + Text::joined(projectLanguages, ", ") + ".";
    throw LumoError::badData(text + " Use a code such as de, es-419, zh-Hans or pt-BR.");
}

std::string canonicalLanguageCode(std::string_view code) {
    const auto locale = canonicalLocale(code);
    const std::string tag = locale ? tagOf(*locale) : std::string();
    // An empty tag stands for a code that couldn't be read or written back, so both cases give the
    // code as sent.
    return tag.empty() ? std::string(code) : tag;
}

bool sameLanguage(std::string_view first, std::string_view second) {
    // Equal strings are the same language even when they are malformed; after this, both must be
    // well-formed.
    if (first == second) return true;
    if (!isLanguageCode(first) || !isLanguageCode(second)) return false;
    return canonicalLanguageCode(first) == canonicalLanguageCode(second) || minimalTag(first) == minimalTag(second);
}

std::vector<std::string> relatedLanguages(std::string_view code, const std::vector<std::string>& languages) {
    const auto language = [](std::string_view tag) {
        const auto locale = canonicalLocale(tag);
        return locale ? std::string(locale->getLanguage()) : std::string();
    };
    const std::string wanted = language(code);
    std::vector<std::string> related;
    // An unreadable code has an empty language, and without the first test it would match every
    // unreadable entry. For "de", the list de-DE, de-AT, fr gives only de-AT, because de-DE is the
    // same language as de.
    for (const auto& held : languages)
        if (!wanted.empty() && language(held) == wanted && !sameLanguage(held, code)) related.push_back(held);
    return related;
}

} // namespace lumo
