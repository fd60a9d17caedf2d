#pragma once

#include "mcp/MCPServer.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace lumo {

// One tool: its catalog entry and the handler that runs a call of it on the server.
struct ToolDefinition {
    using Handler = std::string (*)(MCPServer& server, const nlohmann::json& arguments);

    MCPServer::Tool tool;
    Handler handler;
};

// The tool families, one file each.
std::vector<ToolDefinition> appListingTools();
std::vector<ToolDefinition> keywordCompetitorTools();
std::vector<ToolDefinition> reviewTools();
std::vector<ToolDefinition> screenshotTools();
std::vector<ToolDefinition> appTextTools();
std::vector<ToolDefinition> releaseSyncTools();
std::vector<ToolDefinition> priceSuggestionTools();

} // namespace lumo
