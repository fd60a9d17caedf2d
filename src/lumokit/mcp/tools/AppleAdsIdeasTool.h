#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace lumo {

class MCPServer;

// "apple_ads_ideas": Apple's keyword ideas for the app, grouped by seed, tracked ones marked.
std::string appleAdsIdeasTool(MCPServer& server, const nlohmann::json& arguments);

} // namespace lumo
