#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace lumo {

class MCPServer;

// "get_audit": the listing audit per country with keyword advice and, for one country, a keyword swap.
std::string getAuditTool(MCPServer& server, const nlohmann::json& arguments);

} // namespace lumo
