#pragma once

#include <functional>
#include <map>
#include <stop_token>
#include <string>
#include <vector>

namespace lumo {

class AppStoreConnect;
struct PriceLevel;
struct PriceSuggestion;

// An in-app purchase's prices per territory, as suggestions for a price plan.
struct PurchasePricing {
    PurchasePricing() = delete;

    // Current prices, the base territory's points, the plan over the levels and the equalizations of
    // each planned tier; one suggestion per current price. `progress` hears a sentence before each
    // stage. Nothing partial is returned on a failure.
    static std::vector<PriceSuggestion> read(AppStoreConnect& client, const std::string& purchaseID,
                                             const std::map<std::string, PriceLevel>& levels,
                                             const std::function<void(const std::string&)>& progress = {},
                                             std::stop_token stop = {});
};

} // namespace lumo
