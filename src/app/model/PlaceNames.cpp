/*
 * Looks names up in the storefront catalog first and in the locale data second, with the code
 * itself as the last resort for names.
 */
#include "app/model/PlaceNames.h"

#include "base/LocaleData.h"
#include "base/Text.h"
#include "store/Catalog.h"

namespace lumo {

std::string PlaceNames::languageName(const std::string& code) {
    if (const auto locale = Catalog::locale(code)) return locale->name;
    return LocaleData::localizedLanguageName(code).value_or(code);
}

std::string PlaceNames::countryName(const std::string& code) {
    const std::string region = Text::uppercased(code);
    // A miss at either lookup falls through to the localized name of the region as given.
    if (region.size() == 3)
        if (const auto alpha2 = LocaleData::alpha2Region(region))
            if (const auto storefront = Catalog::storefront(*alpha2)) return storefront->name;
    return LocaleData::localizedRegionName(region).value_or(region);
}

std::optional<std::string> PlaceNames::territoryCountry(const std::string& territory) {
    const auto alpha2 = LocaleData::alpha2Region(territory);
    if (!alpha2) return std::nullopt;
    // A storefront that has no country of its own also falls through to the lower-cased region
    // code.
    if (const auto storefront = Catalog::storefront(*alpha2); storefront && storefront->country)
        return *storefront->country;
    return Text::lowercased(*alpha2);
}

} // namespace lumo
