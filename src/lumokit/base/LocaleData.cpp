#include "base/LocaleData.h"

#include "base/ICUText.h"
#include "base/Text.h"

#include <memory>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

namespace lumo {

namespace {

bool isTagText(std::string_view code) {
    if (code.empty()) return false;
    for (const char c : code)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
              c == '_'))
            return false;
    return true;
}

std::optional<std::string> languageNameIn(std::string_view code, const icu::Locale& language) {
    if (!isTagText(code)) return std::nullopt;
    std::string tag(code);
    for (char& c : tag)
        if (c == '_') c = '-';
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icu::Locale::forLanguageTag(tag, status);
    if (U_FAILURE(status) || locale.isBogus() || std::string_view(locale.getLanguage()).empty())
        return std::nullopt;
    icu::UnicodeString name;
    locale.getDisplayName(language, name);
    const std::string text = toUTF8(name);
    // ICU echoes codes it has no name for.
    if (Text::lowercased(text) == Text::lowercased(tag) || text == locale.getName()) return std::nullopt;
    return text;
}

std::optional<std::string> regionNameIn(std::string_view region, const icu::Locale& language) {
    if (!isTagText(region)) return std::nullopt;
    const std::string code = Text::uppercased(region);
    const icu::Locale locale("", code.c_str());
    icu::UnicodeString name;
    locale.getDisplayCountry(language, name);
    const std::string text = toUTF8(name);
    if (text.empty() || text == code) return std::nullopt;
    return text;
}

} // namespace

std::optional<std::string> LocaleData::languageName(std::string_view code) {
    return languageNameIn(code, icu::Locale::getEnglish());
}

std::optional<std::string> LocaleData::localizedLanguageName(std::string_view code) {
    return languageNameIn(code, icu::Locale::getDefault());
}

std::optional<std::string> LocaleData::regionName(std::string_view region) {
    return regionNameIn(region, icu::Locale::getUS());
}

std::optional<std::string> LocaleData::localizedRegionName(std::string_view region) {
    return regionNameIn(region, icu::Locale::getDefault());
}

std::optional<std::string> LocaleData::alpha3Region(std::string_view region) {
    if (region.size() != 2 || !isTagText(region)) return std::nullopt;
    const std::string code = Text::uppercased(region);
    const icu::Locale locale("", code.c_str());
    const std::string alpha3 = locale.getISO3Country();
    if (alpha3.size() != 3) return std::nullopt;
    return alpha3;
}

std::optional<std::string> LocaleData::alpha2Region(std::string_view region) {
    if (region.size() != 3 || !isTagText(region)) return std::nullopt;
    const std::string code = Text::uppercased(region);
    // ICU takes a three-letter country and keeps its two-letter form.
    const icu::Locale locale("", code.c_str());
    const std::string alpha2 = locale.getCountry();
    if (alpha2.size() != 2) return std::nullopt;
    return alpha2;
}

std::optional<std::string> LocaleData::likelyLanguage(std::string_view region) {
    if (!isTagText(region)) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag("und-" + Text::uppercased(region), status);
    if (U_FAILURE(status) || locale.isBogus() || std::string_view(locale.getCountry()).empty())
        return std::nullopt;
    locale.addLikelySubtags(status);
    if (U_FAILURE(status)) return std::nullopt;
    return std::string(locale.getLanguage());
}

std::string LocaleData::groupedInteger(std::int64_t value) {
    // One formatter per thread, made again when the user's locale has changed since.
    thread_local std::string formatLocale;
    thread_local std::unique_ptr<icu::NumberFormat> format;
    const icu::Locale& locale = icu::Locale::getDefault();
    if (!format || formatLocale != locale.getName()) {
        UErrorCode status = U_ZERO_ERROR;
        format.reset(icu::NumberFormat::createInstance(locale, status));
        if (U_FAILURE(status)) format.reset();
        formatLocale = locale.getName();
    }
    if (!format) return std::to_string(value);
    icu::UnicodeString text;
    format->format(static_cast<int64_t>(value), text);
    std::string result;
    text.toUTF8String(result);
    return result;
}

} // namespace lumo
