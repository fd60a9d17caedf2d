#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumo {

// What the Unicode CLDR data (through ICU) knows of languages and regions.
struct LocaleData {
    LocaleData() = delete;

    // The English name of a language or locale code ("ja" → "Japanese"); none when unknown.
    static std::optional<std::string> languageName(std::string_view code);
    // The US English name of a region code ("FR" → "France"); none when unknown.
    static std::optional<std::string> regionName(std::string_view region);
    // The region's name in the user's language (ICU's default locale); none when unknown.
    static std::optional<std::string> localizedRegionName(std::string_view region);
    // The most likely language of a region ("FR" → "fr", "BR" → "pt"), from CLDR's likely subtags;
    // none when the code is no region.
    static std::optional<std::string> likelyLanguage(std::string_view region);
};

} // namespace lumo
