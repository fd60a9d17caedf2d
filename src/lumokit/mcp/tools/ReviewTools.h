#pragma once

#include "mcp/MCPServer.h"

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace lumo {

// The bodies of the cross-agent review tools.
std::string getReviewQueueTool(MCPServer& server, const nlohmann::json& arguments);
std::string submitReviewTool(MCPServer& server, const nlohmann::json& arguments);

} // namespace lumo
