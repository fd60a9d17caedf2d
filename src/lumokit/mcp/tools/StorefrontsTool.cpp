#include "base/Text.h"
#include "mcp/ToolArguments.h"
#include "mcp/tools/AppTools.h"
#include "mcp/tools/StorefrontLines.h"
#include "store/Catalog.h"

namespace lumo {

std::string storefrontsTool(MCPServer&, const nlohmann::json& arguments) {
    auto query = args::optionalString("query", arguments);
    if (query) query = Text::lowercased(*query);
    std::vector<std::string> lines;
    for (const Storefront& storefront : matchingStorefronts(Catalog::storefronts(), query))
        lines.push_back(storefrontLine(storefront));
    return Text::joined(lines, "\n");
}

} // namespace lumo
