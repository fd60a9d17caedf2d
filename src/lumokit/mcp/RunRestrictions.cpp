#include "mcp/RunRestrictions.h"

#include "base/LumoError.h"

namespace lumo {

namespace {

const std::set<std::string> accountWideTools = {"list_apps",     "account_apps",   "track_app",
                                                "set_countries", "record_release", "restore_backup"};

} // namespace

std::optional<std::set<std::string>> RunRestrictions::performanceTools(const ServerEnvironment& environment) {
    if (environment.value("LUMO_PERFORMANCE_ONLY") != "1") return std::nullopt;
    return std::set<std::string>{"release_plan", "store_visibility", "get_audit",  "get_board",
                                 "get_listing",  "keyword_history",  "storefronts"};
}

void RunRestrictions::check(const std::string& tool, const nlohmann::json& arguments,
                            const ServerEnvironment& environment) {
    if (const auto allowed = performanceTools(environment); allowed && !allowed->contains(tool))
        throw LumoError::badData("This run reads ASO performance.");
    const auto scopedApp = environment.value("LUMO_RUN_APP");
    if (!scopedApp) return;
    const auto refuse = [] { throw LumoError::badData("This run is scoped to the selected app."); };
    if (accountWideTools.contains(tool)) refuse();
    if (!arguments.is_object()) return;
    const auto appID = arguments.find("app_id");
    if (appID == arguments.end()) return;
    if (!appID->is_string() || appID->get_ref<const std::string&>() != *scopedApp) refuse();
}

bool RunRestrictions::isNeverLogged(const std::string& tool) {
    return tool == "sync_app" || tool == "restore_backup";
}

} // namespace lumo
