#include "base/Text.h"
#include "mcp/ToolArguments.h"
#include "mcp/tools/AppTools.h"
#include "mcp/tools/KnownAppArgument.h"
#include "mcp/tools/StorefrontLines.h"
#include "store/LumoStore.h"

namespace lumo {

std::string setCountriesTool(MCPServer& server, const nlohmann::json& arguments) {
    TrackedApp app = requireKnownApp(server, arguments);
    // The list replaces the stored one, so it must be sent: an empty list clears, a missing or
    // malformed one is refused.
    const auto countries = uniqueLowercasedCodes(args::requiredStringArray("countries", arguments));
    // The whole list is checked before anything is saved, so one bad code changes nothing.
    requireSearchableCountries(countries);
    app.countries = countries;
    server.store().saveApp(app);
    return "Now tracking " + Text::uppercased(Text::joined(countries, ", ")) + ".";
}

} // namespace lumo
