/*
 * Answers a storefront search with one line per match, or with search hints when nothing matches.
 */
#include "base/Text.h"
#include "mcp/ToolArguments.h"
#include "mcp/tools/AppTools.h"
#include "mcp/tools/StorefrontLines.h"
#include "store/Catalog.h"

namespace lumo {

std::string storefrontsTool(MCPServer&, const nlohmann::json& arguments) {
    const auto asked = args::optionalString("query", arguments);
    // The matching expects a lower-case query; asked keeps the caller's spelling for the no-match
    // message. Without a query, nullopt lets every searchable storefront through.
    const auto query = asked ? std::optional(Text::lowercased(*asked)) : std::nullopt;
    std::vector<std::string> lines;
    for (const Storefront& storefront : matchingStorefronts(Catalog::storefronts(), query))
        lines.push_back(storefrontLine(storefront));
    if (lines.empty())
        return "No storefront matches \"" + args::shownInput(asked.value_or("")) + "\". " +
               "Search by a country's name, its two-letter code or a listing locale, or leave query out for all.";
    return Text::joined(lines, "\n");
}

} // namespace lumo
