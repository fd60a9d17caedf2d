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
    return Text::joined(lines, "\n");
}

} // namespace lumo
