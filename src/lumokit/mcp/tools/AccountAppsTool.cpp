/*
 * Lists the apps of the connected App Store Connect account, one line of text per app.
 */
#include "asc/AppStoreConnect.h"
#include "base/LumoError.h"
#include "base/Text.h"
#include "mcp/tools/AppTools.h"

namespace lumo {

std::string accountAppsTool(MCPServer& server, const nlohmann::json&) {
    // Checked first because the loop below dereferences the same pointer.
    if (server.asc() == nullptr) throw LumoError::missingCredentials();
    std::vector<std::string> lines;
    for (const ASCApp& app : server.asc()->apps(server.stopToken()))
        lines.push_back(app.id + " \u00b7 " + app.bundleID + " \u00b7 " + app.name + " \u00b7 " +
                        app.primaryLocale);
    return Text::joined(lines, "\n");
}

} // namespace lumo
