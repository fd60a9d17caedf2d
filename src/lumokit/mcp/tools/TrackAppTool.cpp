#include "asc/AppStoreConnect.h"
#include "base/LumoError.h"
#include "mcp/ToolArguments.h"
#include "mcp/tools/AppTools.h"
#include "mcp/tools/ServerClients.h"
#include "mcp/tools/StorefrontLines.h"
#include "mcp/tools/ToolDefinition.h"
#include "tracking/Tracker.h"

namespace lumo {

namespace {

// The countries to track a new app in, each once: "us" when none are given.
std::vector<std::string> requestedCountries(const nlohmann::json& arguments) {
    auto countries = uniqueLowercasedCodes(args::stringArrayArgument("countries", arguments));
    if (countries.empty()) countries.push_back("us");
    return countries;
}

} // namespace

std::string trackAppTool(MCPServer& server, const nlohmann::json& arguments) {
    // The arguments first: a malformed call learns what to fix, not that an account is missing.
    const std::string bundleID = args::requiredString("bundle_id", arguments);
    const auto countries = requestedCountries(arguments);
    requireSearchableCountries(countries);
    if (server.asc() == nullptr) throw LumoError::missingCredentials();
    const ASCApp ascApp = server.asc()->app(bundleID, server.stopToken());
    // The countries serve only an app not tracked yet; set_countries changes a tracked app's.
    const TrackedApp tracked = requireTracker(server).trackApp(ascApp, countries, server.stopToken());
    return "Tracking " + tracked.name + " as app_id " + tracked.id +
           ". Live on the App Store: " + (tracked.storeID ? "yes" : "no") + ".";
}

} // namespace lumo
