#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace lumo {

class MCPServer;

// The tools around an app's releases and its workspace copy at the web service.

// "record_release": the day the owner says a version went live.
std::string recordReleaseTool(MCPServer& server, const nlohmann::json& arguments);
// "store_visibility": impressions, page views and first downloads around the latest release.
std::string storeVisibilityTool(MCPServer& server, const nlohmann::json& arguments);
// "release_plan": the target locales with the state of their listing and screenshot words.
std::string releasePlanTool(MCPServer& server, const nlohmann::json& arguments);
// "sync_app": one app's records compared with the workspace, after sending its pending ones.
std::string syncAppTool(MCPServer& server, const nlohmann::json& arguments);
// "restore_backup": an empty store filled from the workspace after a backup, then compared.
std::string restoreBackupTool(MCPServer& server, const nlohmann::json& arguments);

} // namespace lumo
