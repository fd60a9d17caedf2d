#include "mcp/tools/SearchableCountry.h"

#include "base/LumoError.h"
#include "base/Text.h"
#include "mcp/ToolArguments.h"
#include "store/Catalog.h"

namespace lumo {

std::string searchableCountry(const std::string& country) {
    const auto code = Text::lowercased(country);
    const auto storefront = Catalog::storefront(code);
    // A region code the catalog also matches is refused: the code is stored with keywords.
    if (!storefront || !storefront->isSearchable() || storefront->country != code)
        throw LumoError::badData(
            "Unknown or unsearchable country \"" + args::shownInput(country) +
            "\". Use a two-letter App Store country code that storefronts lists, such as us.");
    return code;
}

} // namespace lumo
