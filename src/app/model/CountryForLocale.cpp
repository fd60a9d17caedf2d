#include "app/model/CountryForLocale.h"

#include "base/Text.h"
#include "store/Catalog.h"

namespace lumo {

std::string countryForLocale(const std::string& locale, const TrackedApp* app) {
    if (app)
        for (const std::string& code : app->countries)
            if (const auto storefront = Catalog::storefront(code); storefront && storefront->locale == locale)
                return code;
    // The last piece that is not empty ("pt-BR-" ends in "BR").
    if (const size_t end = locale.find_last_not_of('-');
        locale.find('-') != std::string::npos && end != std::string::npos) {
        const size_t cut = locale.rfind('-', end);
        const size_t start = cut == std::string::npos ? 0 : cut + 1;
        // Two characters, not two bytes: "x-é" has no region.
        const std::string_view region = std::string_view(locale).substr(start, end + 1 - start);
        if (Text::graphemeCount(region) == 2) return Text::lowercased(region);
    }
    for (const Storefront& storefront : Catalog::storefronts())
        if (storefront.locale == locale && storefront.country && storefront.storefrontID) return *storefront.country;
    return "us";
}

} // namespace lumo
