// The price suggestion tool: the per-territory suggestions the window's pricing step shows, read
// only; nothing is applied and no plan is saved.
#include "asc/AppStoreConnect.h"
#include "base/LumoError.h"
#include "base/Text.h"
#include "mcp/JSONText.h"
#include "mcp/ToolArguments.h"
#include "mcp/ToolSchema.h"
#include "mcp/tools/ToolDefinition.h"
#include "pricing/PriceSuggestion.h"
#include "pricing/PurchasePricing.h"
#include "pricing/SubscriptionPricing.h"
#include "pricing/WorldBank.h"
#include "store/LumoStore.h"

#include <algorithm>
#include <set>

namespace lumo {

namespace {

using nlohmann::json;

// Levels come through the server's own store, connection, clock and stop token; an empty base
// address selects the production one. The null check has to come first, since the connection is
// dereferenced in the call below.
WorldBank::Levels priceLevels(MCPServer& server) {
    const MCPServer::WorldBankAccess access = server.worldBank();
    if (access.http == nullptr)
        throw LumoError::network("This server has no connection for the World Bank's price levels.");
    return WorldBank::levels(server.store(), *access.http, server.clock(),
                             access.base.empty() ? WorldBank::productionBase : access.base, server.stopToken());
}

// Values that are absent get no key at all rather than a null, so a row can consist of just
// territory and currency.
json suggestionRow(const PriceSuggestion& suggestion) {
    json row = {{"territory", suggestion.territory}, {"currency", suggestion.currency}};
    if (suggestion.current) row["current"] = suggestion.current->point.customerPrice;
    if (suggestion.suggested) row["suggested"] = suggestion.suggested->customerPrice;
    if (suggestion.level) row["relativePriceLevel"] = *suggestion.level;
    return row;
}

std::string getPriceSuggestions(MCPServer& server, const json& arguments) {
    // An id no tracked app has reads like an app never connected: either way the next step is the same.
    const auto app = server.store().app(args::requiredString("app_id", arguments));
    // Covers both an untracked app and a tracked one without an App Store Connect id, which makes
    // the later dereference of ascID valid.
    if (!app || !app->ascID) throw LumoError::notFound("Connect this app to App Store Connect first.");
    const std::string purchaseID = args::requiredString("purchase_id", arguments);
    // Codes are uppercased to match the suggestions' spelling, so "usa" and "USA" become one
    // entry. An empty set means no filter.
    std::set<std::string> territories;
    for (const std::string& territory :
         args::stringArrayArgument("territories", arguments, args::listLength, args::termLength))
        territories.insert(Text::uppercased(territory));
    AppStoreConnect* asc = server.asc();
    if (asc == nullptr) throw LumoError::missingCredentials();

    // The app's context shows whether the purchase belongs to this app and whether it is a
    // subscription, which decides the reader used below.
    const ASCContext context = asc->context(*app->ascID, server.stopToken());
    const auto purchase = std::find_if(context.purchases.begin(), context.purchases.end(),
                                       [&](const ASCPurchase& candidate) { return candidate.id == purchaseID; });
    if (purchase == context.purchases.end()) throw LumoError::notFound("Unknown purchase in this app.");
    // Fetched only once the purchase is known, so a wrong purchase id is refused before price
    // levels are asked for.
    const WorldBank::Levels levels = priceLevels(server);
    // The territory filter isn't passed to either reader; the list is narrowed afterwards.
    const std::vector<PriceSuggestion> suggestions =
        purchase->isSubscription() ? SubscriptionPricing::read(*asc, purchaseID, levels, {}, server.stopToken())
                                   : PurchasePricing::read(*asc, purchaseID, levels, {}, server.stopToken());

    json rows = json::array();
    // A requested territory without a suggestion is left out silently. If none match, the answer
    // is an empty array, not an error.
    for (const PriceSuggestion& suggestion : suggestions)
        if (territories.empty() || territories.contains(suggestion.territory)) rows.push_back(suggestionRow(suggestion));
    return jsonText(rows);
}

} // namespace

std::vector<ToolDefinition> priceSuggestionTools() {
    return {
        {{"get_price_suggestions",
          "Read the same Apple tier and purchasing-power suggestions as Pricing in Lumo. "
          "Filter by three-letter territories. "
          "No prices are applied.",
          schema::inputSchema({{"app_id", schema::string()},
                               {"purchase_id", schema::string()},
                               {"territories", schema::stringArray()}},
                              {"app_id", "purchase_id"})},
         getPriceSuggestions},
    };
}

} // namespace lumo
