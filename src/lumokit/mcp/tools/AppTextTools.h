#pragma once

#include "mcp/MCPServer.h"

#include <nlohmann/json.hpp>
#include <string>

namespace lumo {

// The bodies of the tools for the app's own interface text: where it lives, how far it is
// translated, paging through what is left, taking translations in as drafts, and sizing the work.
// Each runs its own argument checks and answers one text or throws the error the agent reads.

std::string setStringCatalogTool(MCPServer& server, const nlohmann::json& arguments);
std::string appTextStatusTool(MCPServer& server, const nlohmann::json& arguments);
std::string getStringsTool(MCPServer& server, const nlohmann::json& arguments);
std::string submitStringsTool(MCPServer& server, const nlohmann::json& arguments);
std::string getWorkSizeTool(MCPServer& server, const nlohmann::json& arguments);
std::string getCodeFixBriefTool(MCPServer& server, const nlohmann::json& arguments);

} // namespace lumo
