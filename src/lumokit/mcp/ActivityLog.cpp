// The agent activity row of every tool call, which the window reads to show and follow agents.
#include "mcp/MCPServer.h"
#include "store/AgentActivity.h"
#include "store/LumoStore.h"
#include "store/TrackedApp.h"

namespace lumo {

namespace {

std::optional<std::string> textMember(const nlohmann::json& arguments, const char* key) {
    const auto found = arguments.find(key);
    if (found == arguments.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

} // namespace

void MCPServer::recordActivity(const std::string& tool, const nlohmann::json& arguments,
                               const std::optional<std::string>& errorText) {
    try {
        const auto appID = textMember(arguments, "app_id");
        std::string mainLocale = "en-US";
        if (appID) {
            try {
                if (const auto app = store_.app(*appID)) mainLocale = app->primaryLocale;
            } catch (const std::exception&) {
            }
        }
        const auto step = AgentActivity::stepFor(tool, textMember(arguments, "locale"),
                                                 textMember(arguments, "country"), mainLocale);
        const auto summary = AgentActivity::summaryFor(tool, arguments, errorText);
        AgentActivity::record(store_, clientName(), tool, appID, summary, !errorText, step, clock_.now());
    } catch (const std::exception&) {
        // A call never fails because it could not be logged.
    }
}

} // namespace lumo
