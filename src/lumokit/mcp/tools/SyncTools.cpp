/*
 * Compares one app's records with the web service, after an optional push, and restores a whole
 * backup. Each call builds its own transport and engine and finishes its writes before it
 * verifies, so the answer describes the state they left. Differences found for an app are returned
 * as counts, whereas after a restore they are thrown as an error.
 */
#include "account/VantorAccount.h"
#include "base/LumoError.h"
#include "mcp/MCPServer.h"
#include "mcp/ToolArguments.h"
#include "mcp/tools/KnownAppArgument.h"
#include "mcp/tools/ReleaseSyncTools.h"
#include "mcp/tools/ServerClients.h"
#include "store/LumoStore.h"
#include "sync/SyncEngine.h"
#include "sync/VantorSyncTransport.h"

#include <nlohmann/json.hpp>

namespace lumo {

namespace {

// The engine over a fresh client of the web service; nothing of it outlives the call.
struct WorkspaceSync {
    explicit WorkspaceSync(MCPServer& server)
        : transport(requireVantorClient(server), SystemSleeper::shared(), server.stopToken()),
          engine(server.store(), transport, server.clock()) {}

    // Has to stay declared above engine: members are built in declaration order, and engine's
    // constructor takes transport.
    VantorSyncTransport transport;
    SyncEngine engine;
};

// Sends the app's pending records and tombstones; records of other apps and of none stay pending.
void pushAppRecords(MCPServer& server, SyncEngine& engine, const std::string& appID) {
    // Checked before any change is gathered, so nothing is sent while the setting is off.
    if (server.store().setting(VantorAccount::syncEnabledKey) != "1")
        throw LumoError::badData("Turn on Keep a copy in Vantor in Lumo\u2019s account settings first.");
    auto pending = engine.changes(server.clock().now());
    std::vector<SyncEnvelope> kept;
    // Changed records and tombstones go into one list, changed ones first.
    for (auto* list : {&pending.changed, &pending.tombstones})
        for (auto& envelope : *list)
            if (envelope.app == appID) kept.push_back(std::move(envelope));
    const auto report = engine.send(kept, server.clock().now());
    // Both kinds of refusal are added up: 2 rejected and 1 too large report 3. The throw also
    // skips the comparison in syncAppTool.
    const auto refused = report.rejected.size() + report.tooLarge.size();
    if (refused > 0)
        throw LumoError::badData("Vantor refused " + std::to_string(refused) +
                                 " records. They remain pending.");
}

std::string comparisonText(const SyncVerifyReport& report) {
    if (report.inSync()) return "All synced record types for this app match Vantor.";
    return std::to_string(report.missingOnServer.size()) + " missing online, " +
           std::to_string(report.differ.size()) + " different, " +
           std::to_string(report.onlyOnServer.size()) + " only online.";
}

} // namespace

std::string syncAppTool(MCPServer& server, const nlohmann::json& arguments) {
    const auto app = requireKnownApp(server, arguments);
    // Without push the call only compares.
    const bool push = args::optionalBool("push", arguments).value_or(false);
    WorkspaceSync sync(server);
    if (push) pushAppRecords(server, sync.engine, app.id);
    return comparisonText(sync.engine.verify(app.id, false, server.clock().now()));
}

std::string restoreBackupTool(MCPServer& server, const nlohmann::json& arguments) {
    // A missing confirm is refused just like false, before a client is created.
    if (args::optionalBool("confirm", arguments) != true)
        throw LumoError::badData("Confirm the owner wants to restore into this empty database.");
    WorkspaceSync sync(server);
    const auto restored = sync.engine.restore();
    // No app id is passed here, unlike in syncAppTool, because the restore isn't limited to one
    // app.
    const auto report = sync.engine.verify(std::nullopt, false, server.clock().now());
    // restore has already run by now, and nothing here undoes it. The message counts only skipped
    // records, so it can say 0 when verify alone found the difference.
    if (!restored.skipped.empty() || !report.inSync())
        throw LumoError::badData("Restore finished with differences. " +
                                 std::to_string(restored.skipped.size()) + " records were skipped.");
    int64_t total = 0;
    for (const auto& [kind, count] : restored.restored)
        total += count;
    return "Restored " + std::to_string(total) + " records. All record types match Vantor.";
}

} // namespace lumo
