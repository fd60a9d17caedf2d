/*
 * Fetches a purchase's current prices through the App Store Connect client and passes them on to
 * PriceSuggestion::read. The current prices must come first, because the base territory is picked
 * from them. The two lambdas bind the client, purchase id and stop token, so the pricing code
 * needs no knowledge of the client.
 */
#include "pricing/PurchasePricing.h"

#include "asc/AppStoreConnect.h"
#include "pricing/PriceSuggestion.h"
#include "store/CurrentPrice.h"
#include "store/PriceLevel.h"

#include <algorithm>

namespace lumo {

namespace {

// "USA" when it has a manual price, else the first territory with one, else "USA".
std::string pricingBaseTerritory(const std::vector<CurrentPrice>& prices) {
    const auto manualIn = [&](const std::string& territory) {
        return std::any_of(prices.begin(), prices.end(), [&](const CurrentPrice& price) {
            return price.manual && price.territory == territory;
        });
    };
    if (manualIn("USA")) return "USA";
    // Follows the order of the list: with manual prices in FRA and then DEU, FRA becomes the base.
    const auto first = std::find_if(prices.begin(), prices.end(), [](const CurrentPrice& price) { return price.manual; });
    return first == prices.end() ? "USA" : first->territory;
}

} // namespace

std::vector<PriceSuggestion> PurchasePricing::read(AppStoreConnect& client, const std::string& purchaseID,
                                                  const std::map<std::string, PriceLevel>& levels,
                                                  const std::function<void(const std::string&)>& progress,
                                                  std::stop_token stop) {
    if (progress) progress("Reading current prices…");
    const std::vector<CurrentPrice> current = client.currentPrices(purchaseID, stop);
    // The stop token goes into every client call, including each tier's.
    return PriceSuggestion::read(
        current, pricingBaseTerritory(current), levels,
        [&](const std::string& territory) { return client.pricePoints(purchaseID, territory, stop); },
        [&](const std::string& pointID) { return client.equalizations(pointID, stop); }, progress);
}

} // namespace lumo
