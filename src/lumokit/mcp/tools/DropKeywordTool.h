#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace lumo {

class MCPServer;

// "drop_keyword": stops tracking terms in countries, keeping their history and the reason.
std::string dropKeywordTool(MCPServer& server, const nlohmann::json& arguments);

} // namespace lumo
