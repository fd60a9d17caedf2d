/*
 * Filters storefronts for a search, prints one as a line of text, and checks lists of country
 * codes. The check runs in layers: the refusal collects bad codes through the catalog-backed
 * overload, which passes its lookup to the general one. Neither the filter nor the check
 * lower-cases its input, so a caller that wants case ignored has to do that first.
 */
#include "mcp/tools/StorefrontLines.h"

#include "base/LumoError.h"
#include "base/Text.h"
#include "mcp/ToolArguments.h"
#include "store/Catalog.h"

#include <set>

namespace lumo {

namespace {

// The query must already be lower-case. The country has to equal it in full, while name and locale
// only have to contain it: "de" finds country de, but also Sweden through its name. An empty query
// is contained in every name, so it matches everything.
bool matches(const Storefront& storefront, const std::string& query) {
    return Text::lowercased(storefront.name).find(query) != std::string::npos ||
           storefront.country == query ||
           Text::lowercased(storefront.locale).find(query) != std::string::npos;
}

} // namespace

std::vector<Storefront> matchingStorefronts(const std::vector<Storefront>& storefronts,
                                            const std::optional<std::string>& query) {
    std::vector<Storefront> matching;
    for (const Storefront& storefront : storefronts)
        if (storefront.isSearchable() && (!query || matches(storefront, *query)))
            matching.push_back(storefront);
    return matching;
}

std::string storefrontLine(const Storefront& storefront) {
    std::string line = storefront.country.value_or("") + " \u00b7 " + storefront.name +
                       " \u00b7 default language " + storefront.locale;
    if (!storefront.extra.empty()) line += " (also " + Text::joined(storefront.extra, ", ") + ")";
    return line;
}

std::vector<std::string> unsearchableCountries(const std::vector<std::string>& codes,
                                               const StorefrontLookup& lookup) {
    std::vector<std::string> named;
    for (const std::string& code : codes) {
        const auto storefront = lookup(code);
        // An unknown code and a known but unsearchable storefront count alike.
        if (!storefront || !storefront->isSearchable()) named.push_back(code);
    }
    return named;
}

std::vector<std::string> unsearchableCountries(const std::vector<std::string>& codes) {
    return unsearchableCountries(codes, [](std::string_view code) { return Catalog::storefront(code); });
}

// Gathers every bad code before throwing, so one error names them all. An empty list passes.
void requireSearchableCountries(const std::vector<std::string>& codes) {
    const auto rejected = unsearchableCountries(codes);
    if (rejected.empty()) return;
    // Quoted, so that an empty code, or one with a space, shows as what it is.
    std::vector<std::string> shown;
    for (const auto& code : rejected)
        shown.push_back("\"" + args::shownInput(code) + "\"");
    throw LumoError::badData("Unknown or unsearchable countries: " + Text::joined(shown, ", ") +
                             ". Use two-letter App Store country codes that storefronts lists, such as us.");
}

std::vector<std::string> uniqueLowercasedCodes(const std::vector<std::string>& codes) {
    std::vector<std::string> lowered;
    std::set<std::string> seen;
    // insert copies low into the set, so moving it afterwards leaves seen intact. "US", "us", "de"
    // gives us, de.
    for (const std::string& code : codes)
        if (auto low = Text::lowercased(code); seen.insert(low).second) lowered.push_back(std::move(low));
    return lowered;
}

} // namespace lumo
