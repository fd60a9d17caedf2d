/*
 * Checks country codes against the App Store catalog and gathers the bad ones before throwing, so
 * an agent can correct them all in one go.
 */
#include "mcp/tools/CatalogCountries.h"

#include "base/LumoError.h"
#include "base/Text.h"
#include "mcp/ToolArguments.h"
#include "mcp/tools/AnswerText.h"
#include "store/Catalog.h"

namespace lumo {

namespace {

// Finding a storefront isn't enough: its country must equal the lowercased code, so a code that
// finds a storefront under another country is refused. Case doesn't matter.
bool isCatalogCountry(const std::string& code) {
    const auto storefront = Catalog::storefront(code);
    return storefront && storefront->country == Text::lowercased(code);
}

} // namespace

void requireCatalogCountries(const std::vector<std::string>& codes) {
    std::vector<std::string> unknown;
    for (const auto& code : codes)
        if (!isCatalogCountry(code)) unknown.push_back(args::shownInput(Text::uppercased(code)));
    // An empty input ends here too, so callers may pass an optional list unchecked.
    if (unknown.empty()) return;
    if (unknown.size() == 1)
        throw LumoError::badData("Not an App Store country: " + unknown.front() +
                                 ". Pass a two-letter country code that the storefronts tool lists.");
    throw LumoError::badData("Not App Store countries: " + Text::joined(unknown, ", ") +
                             ". Pass two-letter country codes that the storefronts tool lists.");
}

} // namespace lumo
