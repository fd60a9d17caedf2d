#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace lumo {

class MCPServer;

// "apple_ads_popularity": Apple's weekly popularity of given terms, or of the app's tracked keywords.
std::string appleAdsPopularityTool(MCPServer& server, const nlohmann::json& arguments);

} // namespace lumo
