// competitor_screenshots: what the app and its most frequent rivals show in one storefront.
#include "base/Text.h"
#include "mcp/MCPServer.h"
#include "mcp/ToolArguments.h"
#include "mcp/tools/ResearchTools.h"
#include "mcp/tools/SearchableCountry.h"
#include "mcp/tools/ServerClients.h"
#include "mcp/tools/TrackedAppArgument.h"
#include "research/Competitors.h"
#include "research/PublicStore.h"
#include "store/LumoStore.h"

#include <algorithm>

namespace lumo {

namespace {

constexpr std::size_t rivalLimit = 6;
constexpr std::size_t iphoneShotLimit = 6;

// An empty ownID equals no id, so for an unpublished app no block is labelled as the agent's own.
std::string appBlock(const StoreApp& app, std::optional<int64_t> ownID) {
    std::string block =
        (ownID == app.id ? "YOUR APP: " : "") + app.name + " [" + std::to_string(app.ratings) + " ratings]";
    // A missing screenshot list and an empty one are treated alike.
    const auto iphone = app.screenshots.value_or(std::vector<std::string>{});
    const auto ipad = app.ipadScreenshots.value_or(std::vector<std::string>{});
    if (iphone.empty() && ipad.empty()) block += "\n  (no screenshots listed)";
    // Prints at most six iPhone links, numbered from 1: eight screenshots give iPhone 1 to iPhone
    // 6. For iPad the first one is enough.
    for (std::size_t i = 0; i < std::min(iphone.size(), iphoneShotLimit); ++i)
        block += "\n  iPhone " + std::to_string(i + 1) + ": " + iphone[i];
    if (!ipad.empty()) block += "\n  iPad 1: " + ipad.front();
    return block;
}

} // namespace

std::string competitorScreenshotsTool(MCPServer& server, const nlohmann::json& arguments) {
    const TrackedApp app = requireTrackedApp(server, arguments);
    const auto country = searchableCountry(args::requiredString("country", arguments));
    const auto shown = Text::uppercased(country);

    std::vector<int64_t> ids;
    // The app's own id goes first, ahead of the rivals.
    if (app.storeID) ids.push_back(*app.storeID);
    // Rivals come from the latest check of the keywords tracked in this country, so a country
    // without tracked keywords yields none.
    for (const auto rival :
         Competitors::frequent(server.store().keywordStatuses(app.id, country, 1), app.storeID, rivalLimit))
        ids.push_back(rival);
    // Reached when the app has no store id and no rivals are known. A published app without rivals
    // still gets its own screenshots.
    if (ids.empty())
        return "No competitors known in " + shown +
               " yet. Track keywords there first (research_keywords with save=true).";

    const auto apps = requirePublicStore(server).lookup(ids, country, server.stopToken());
    std::string text = "Current App Store screenshots in " + shown +
                       ", in store order. Open the URLs to see them; the first three show in search results.";
    // Explains why no block says YOUR APP, which could otherwise look like a failed lookup.
    if (!app.storeID)
        text +=
            "\n" + app.name +
            " isn't on the public App Store yet, so only rivals are shown (apps that rank for its tracked words).";
    for (const auto& found : apps)
        text += "\n" + appBlock(found, app.storeID);
    return text;
}

} // namespace lumo
