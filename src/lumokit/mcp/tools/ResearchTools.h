#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace lumo {

class MCPServer;

// The keyword research and competitor tools, one file each.
std::string researchKeywordsTool(MCPServer& server, const nlohmann::json& arguments);
std::string competitorWordsTool(MCPServer& server, const nlohmann::json& arguments);
std::string competitorScreenshotsTool(MCPServer& server, const nlohmann::json& arguments);
std::string watchCompetitorTool(MCPServer& server, const nlohmann::json& arguments);
std::string compareCompetitorsTool(MCPServer& server, const nlohmann::json& arguments);

} // namespace lumo
