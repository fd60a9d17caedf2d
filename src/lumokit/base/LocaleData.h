#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumo {

// What the Unicode CLDR data (through ICU) knows of languages and regions.
struct LocaleData {
    LocaleData() = delete;

    // The English name of a language or locale code ("ja" → "Japanese"); none when unknown.
    static std::optional<std::string> languageName(std::string_view code);
    // The name of a language or locale code in the user's language (ICU's default locale): "Japanese"
    // in English, "japonais" in French; none when unknown.
    static std::optional<std::string> localizedLanguageName(std::string_view code);
    // The US English name of a region code ("FR" → "France"); none when unknown.
    static std::optional<std::string> regionName(std::string_view region);
    // The region's name in the user's language (ICU's default locale); none when unknown.
    static std::optional<std::string> localizedRegionName(std::string_view region);
    // The three-letter ISO 3166 code of a two-letter region ("DE" → "DEU"), as App Store Connect
    // names territories; none when ICU knows no such region.
    static std::optional<std::string> alpha3Region(std::string_view region);
    // The two-letter code of a three-letter ISO 3166 code ("DEU" → "DE"), as the storefront catalog
    // names countries; none when ICU knows no such region.
    static std::optional<std::string> alpha2Region(std::string_view region);
    // The most likely language of a region ("FR" → "fr", "BR" → "pt"), from CLDR's likely subtags;
    // none when the code is no region.
    static std::optional<std::string> likelyLanguage(std::string_view region);
    // An integer for a person to read, grouped after the user's locale (ICU's default): "1,234".
    static std::string groupedInteger(std::int64_t value);
};

} // namespace lumo
