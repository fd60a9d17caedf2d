#pragma once

#include "mcp/MCPServer.h"

#include <nlohmann/json.hpp>
#include <string>

namespace lumo {

// The bodies of the tools that list, find and track apps and their countries, read the listing and
// the app context, and keep the glossary. Each runs its own argument checks and answers one text or
// throws the error the agent reads.

std::string listAppsTool(MCPServer& server, const nlohmann::json& arguments);
std::string accountAppsTool(MCPServer& server, const nlohmann::json& arguments);
std::string trackAppTool(MCPServer& server, const nlohmann::json& arguments);
std::string setCountriesTool(MCPServer& server, const nlohmann::json& arguments);
std::string storefrontsTool(MCPServer& server, const nlohmann::json& arguments);
std::string getListingTool(MCPServer& server, const nlohmann::json& arguments);
std::string getAppContextTool(MCPServer& server, const nlohmann::json& arguments);
std::string setGlossaryTool(MCPServer& server, const nlohmann::json& arguments);

} // namespace lumo
