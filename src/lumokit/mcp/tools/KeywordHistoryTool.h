#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace lumo {

class MCPServer;

// "keyword_history": the dated checks of one tracked keyword, dropped ones included.
std::string keywordHistoryTool(MCPServer& server, const nlohmann::json& arguments);

} // namespace lumo
