#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace lumo {

class MCPServer;

// "suggest": the App Store's autocomplete for a prefix in one storefront.
std::string suggestTool(MCPServer& server, const nlohmann::json& arguments);

} // namespace lumo
