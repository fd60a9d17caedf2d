/*
 * Lists the tracked apps as plain text, one line each in the store's order, with the summary of
 * the app's cycle at the current time.
 */
#include "base/Text.h"
#include "mcp/tools/AppTools.h"
#include "store/Cycle.h"
#include "store/LumoStore.h"

namespace lumo {

namespace {

// A missing bundle ID or cycle leaves its place empty but keeps the separators, so the fields stay
// in position.
std::string appLine(const TrackedApp& app, const std::optional<Cycle>& cycle) {
    return app.id + " \u00b7 " + app.name + " \u00b7 " + app.bundleID.value_or("") + " \u00b7 countries " +
           Text::joined(app.countries, ",") + " \u00b7 " + (cycle ? cycle->summary : "");
}

} // namespace

std::string listAppsTool(MCPServer& server, const nlohmann::json&) {
    LumoStore& store = server.store();
    std::vector<std::string> lines;
    for (const TrackedApp& app : store.apps())
        lines.push_back(appLine(app, store.cycle(app.id, server.clock().now())));
    if (lines.empty()) return "No apps tracked yet. Use account_apps, then track_app.";
    return Text::joined(lines, "\n");
}

} // namespace lumo
