#include "base/Text.h"
#include "mcp/ToolArguments.h"
#include "mcp/tools/AppTools.h"
#include "mcp/tools/StorefrontLines.h"
#include "mcp/tools/KnownAppArgument.h"
#include "store/LumoStore.h"

namespace lumo {

std::string setCountriesTool(MCPServer& server, const nlohmann::json& arguments) {
    TrackedApp app = requireKnownApp(server, arguments);
    const auto countries = lowercasedCodes(args::stringArrayArgument("countries", arguments));
    // The whole list is checked before anything is saved, so one bad code changes nothing.
    requireSearchableCountries(countries);
    app.countries = countries;
    server.store().saveApp(app);
    return "Now tracking " + Text::uppercased(Text::joined(countries, ", ")) + ".";
}

} // namespace lumo
