/*
 * Checks country codes before tools use them: both functions lower-case the input, look it up in
 * the catalog and hand the code back only when the matched storefront's own code equals it, and
 * both refuse through one shared helper that throws.
 */
#include "mcp/tools/SearchableCountry.h"

#include "base/LumoError.h"
#include "base/Text.h"
#include "mcp/ToolArguments.h"
#include "store/Catalog.h"

namespace lumo {

namespace {

// Takes the caller's own spelling rather than the lower-cased code, so the message quotes what was
// sent. It never returns, so the callers need no branch after it.
[[noreturn]] void refuseCountry(const std::string& country, const char* unknown) {
    throw LumoError::badData(std::string(unknown) + " \"" + args::shownInput(country) +
                             "\". Use a two-letter App Store country code that storefronts lists, such as us.");
}

} // namespace

std::string searchableCountry(const std::string& country) {
    const auto code = Text::lowercased(country);
    // Empty for a code the catalog doesn't match, so the condition tests it before looking inside.
    const auto storefront = Catalog::storefront(code);
    // A region code the catalog also matches is refused: the code is stored with keywords.
    if (!storefront || !storefront->isSearchable() || storefront->country != code)
        refuseCountry(country, "Unknown or unsearchable country");
    return code;
}

std::string storefrontCountry(const std::string& country) {
    const auto code = Text::lowercased(country);
    const auto storefront = Catalog::storefront(code);
    // The same equality test without isSearchable(), so a storefront closed to search passes here
    // and is refused above.
    if (!storefront || storefront->country != code) refuseCountry(country, "Unknown country");
    return code;
}

} // namespace lumo
