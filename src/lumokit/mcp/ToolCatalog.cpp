// The tool catalog in its published order, and the dispatch of a call by exact tool name.
#include "base/LumoError.h"
#include "mcp/MCPServer.h"
#include "mcp/ToolArguments.h"
#include "mcp/tools/ToolDefinition.h"

#include <array>
#include <string_view>
#include <unordered_map>

namespace lumo {

namespace {

// The order tools are published in; toolCatalog walks this list and ignores the order of the
// definitions. A new tool needs its name here as well as a definition in one of the families, and
// the array size has to grow with it. A name without a definition makes toolCatalog throw, while a
// definition whose name isn't listed can be called through callTool but is not published. The
// names must match the definitions exactly, since both lookups compare whole strings.
constexpr std::array<std::string_view, 47> catalogOrder = {"list_apps",
                                                           "account_apps",
                                                           "track_app",
                                                           "set_countries",
                                                           "get_listing",
                                                           "get_app_context",
                                                           "set_glossary",
                                                           "get_review_queue",
                                                           "submit_review",
                                                           "storefronts",
                                                           "suggest",
                                                           "research_keywords",
                                                           "competitor_words",
                                                           "competitor_screenshots",
                                                           "watch_competitor",
                                                           "compare_competitors",
                                                           "apple_ads_popularity",
                                                           "apple_ads_ideas",
                                                           "get_board",
                                                           "get_audit",
                                                           "drop_keyword",
                                                           "keyword_history",
                                                           "propose_listing",
                                                           "get_proposals",
                                                           "propose_purchase_text",
                                                           "propose_screenshot_copy",
                                                           "get_screenshot_copy",
                                                           "screenshot_flow",
                                                           "import_source_screenshots",
                                                           "file_captures",
                                                           "screenshot_brief",
                                                           "check_screenshots",
                                                           "screenshot_text_space",
                                                           "review_screenshots",
                                                           "render_screenshots",
                                                           "set_string_catalog",
                                                           "restore_backup",
                                                           "sync_app",
                                                           "release_plan",
                                                           "get_price_suggestions",
                                                           "get_work_size",
                                                           "get_code_fix_brief",
                                                           "app_text_status",
                                                           "get_strings",
                                                           "submit_strings",
                                                           "store_visibility",
                                                           "record_release"};

// Gathers the families' definitions into one flat list, built anew on every call, so a caller may
// move parts out of its result. toolCatalog does so with the tools.
std::vector<ToolDefinition> allDefinitions() {
    std::vector<ToolDefinition> all;
    // The braced list holds plain functions, so a new family joins by adding its function here,
    // with the same signature as the others. The order of families matters only if two definitions
    // share a name: the maps below keep the first.
    for (auto family :
         {appListingTools, keywordCompetitorTools, reviewTools, screenshotTools, appTextTools,
          releaseSyncTools, priceSuggestionTools})
        for (auto& definition : family())
            all.push_back(std::move(definition));
    return all;
}

// Name to handler, for callTool. The table is built on the first call and not changed afterwards,
// so references and iterators into it stay valid for as long as the program runs.
const std::unordered_map<std::string, ToolDefinition::Handler>& handlers() {
    // Initialisation of a local static runs once even when several threads arrive together; if it
    // throws, the next call tries again.
    static const auto table = [] {
        std::unordered_map<std::string, ToolDefinition::Handler> byName;
        // emplace leaves an existing entry alone, so a repeated name keeps its first handler
        // without an error.
        for (const auto& definition : allDefinitions())
            byName.emplace(definition.tool.name, definition.handler);
        return byName;
    }();
    return table;
}

} // namespace

// Indexes the tools by name first, then picks them out in catalogOrder. The result has one entry
// for each listed name.
std::vector<MCPServer::Tool> MCPServer::toolCatalog() {
    std::unordered_map<std::string, MCPServer::Tool> byName;
    for (auto& definition : allDefinitions()) {
        // The key is copied out before the tool is moved, so it can't depend on a tool that has
        // already given up its name.
        auto name = definition.tool.name;
        byName.emplace(std::move(name), std::move(definition.tool));
    }
    std::vector<Tool> catalog;
    catalog.reserve(catalogOrder.size());
    // at() throws std::out_of_range for a listed name that has no definition, so a gap fails
    // loudly instead of shortening the catalog. Each tool is moved out of the map, so a name may
    // stand in catalogOrder only once: a second entry would get a tool already emptied.
    for (const auto name : catalogOrder)
        catalog.push_back(std::move(byName.at(std::string(name))));
    return catalog;
}

// Looks the name up as sent, with case counting: "List_Apps" doesn't find "list_apps". Whatever a
// handler throws passes through to the caller.
std::string MCPServer::callTool(const std::string& name, const nlohmann::json& arguments) {
    const auto& table = handlers();
    const auto handler = table.find(name);
    // The unknown name is the caller's own text, so it is shortened and escaped before the error
    // quotes it.
    if (handler == table.end()) throw LumoError::notFound("Unknown tool " + args::shownInput(name));
    return handler->second(*this, arguments);
}

} // namespace lumo
