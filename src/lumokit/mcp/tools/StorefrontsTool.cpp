#include "base/Text.h"
#include "mcp/ToolArguments.h"
#include "mcp/tools/AppTools.h"
#include "mcp/tools/StorefrontLines.h"
#include "store/Catalog.h"

namespace lumo {

std::string storefrontsTool(MCPServer&, const nlohmann::json& arguments) {
    const auto asked = args::optionalString("query", arguments);
    const auto query = asked ? std::optional(Text::lowercased(*asked)) : std::nullopt;
    std::vector<std::string> lines;
    for (const Storefront& storefront : matchingStorefronts(Catalog::storefronts(), query))
        lines.push_back(storefrontLine(storefront));
    if (lines.empty())
        return "No App Store storefront matches \u201c" + asked.value_or("") +
               "\u201d. Search by country name, two-letter country code or language (de, pt-BR), or leave "
               "query out to list them all.";
    return Text::joined(lines, "\n");
}

} // namespace lumo
