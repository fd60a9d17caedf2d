#pragma once

#include "mcp/MCPServer.h"

#include <nlohmann/json.hpp>
#include <string>

namespace lumo {

// The bodies of the screenshot tools: the workflow, the brief, the words and their status, filing
// source captures, measuring headline space, rendering, checking and reading back finished sets.
// Each runs its own argument checks and answers one text or throws the error the agent reads.

std::string screenshotBriefTool(MCPServer& server, const nlohmann::json& arguments);
std::string proposeScreenshotCopyTool(MCPServer& server, const nlohmann::json& arguments);
std::string getScreenshotCopyTool(MCPServer& server, const nlohmann::json& arguments);
std::string screenshotTextSpaceTool(MCPServer& server, const nlohmann::json& arguments);
std::string renderScreenshotsTool(MCPServer& server, const nlohmann::json& arguments);
std::string checkScreenshotsTool(MCPServer& server, const nlohmann::json& arguments);
std::string screenshotFlowTool(MCPServer& server, const nlohmann::json& arguments);
std::string importSourceScreenshotsTool(MCPServer& server, const nlohmann::json& arguments);
std::string fileCapturesTool(MCPServer& server, const nlohmann::json& arguments);
std::string reviewScreenshotsTool(MCPServer& server, const nlohmann::json& arguments);

} // namespace lumo
