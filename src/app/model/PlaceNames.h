#pragma once

#include <optional>
#include <string>

namespace lumo {

// The names of languages and countries that every screen shows, in the user's language (ICU's
// default locale) unless the storefront catalog has the name.
struct PlaceNames {
    PlaceNames() = delete;

    // A listing locale's or language's name: the catalog's, else the user's language's name of the
    // code, else the code itself.
    static std::string languageName(const std::string& code);
    // A country's name: the storefront catalog's for a three-letter territory code it knows ("DEU"),
    // else the user's language's name of the region, else the upper-cased code.
    static std::string countryName(const std::string& code);
    // The catalog's lower-case two-letter country of an App Store Connect three-letter territory
    // ("DEU" → "de"); none when the code names no region.
    static std::optional<std::string> territoryCountry(const std::string& territory);
};

} // namespace lumo
