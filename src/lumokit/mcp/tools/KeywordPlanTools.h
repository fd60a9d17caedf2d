#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace lumo {

class MCPServer;

// The tools that read and trim an app's keyword plan, one file each.

// "suggest": the App Store's autocomplete for a prefix in one storefront.
std::string suggestTool(MCPServer& server, const nlohmann::json& arguments);
// "apple_ads_popularity": Apple's weekly popularity of given terms, or of the app's tracked keywords.
std::string appleAdsPopularityTool(MCPServer& server, const nlohmann::json& arguments);
// "apple_ads_ideas": Apple's keyword ideas for the app, grouped by seed, tracked ones marked.
std::string appleAdsIdeasTool(MCPServer& server, const nlohmann::json& arguments);
// "get_board": every active keyword with its rank, movement, popularity and difficulty.
std::string getBoardTool(MCPServer& server, const nlohmann::json& arguments);
// "drop_keyword": stops tracking terms in countries, keeping their history and the reason.
std::string dropKeywordTool(MCPServer& server, const nlohmann::json& arguments);
// "keyword_history": the dated checks of one tracked keyword, dropped ones included.
std::string keywordHistoryTool(MCPServer& server, const nlohmann::json& arguments);
// "get_audit": the listing audit per country, keyword advice and, for one country, a keyword swap.
std::string getAuditTool(MCPServer& server, const nlohmann::json& arguments);

} // namespace lumo
