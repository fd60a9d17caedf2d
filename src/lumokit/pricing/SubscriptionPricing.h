#pragma once

#include "publish/UploadPlan.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace lumo {

class AppStoreConnect;
struct CurrentPrice;
struct PriceLevel;
struct PriceSuggestion;

// A subscription's prices per territory: the suggestions read from App Store Connect, and the steps
// that set the prices of a saved plan.
struct SubscriptionPricing {
    SubscriptionPricing() = delete;

    // Current prices, the base territory's points ("USA", else the first territory with a price),
    // the plan over the levels and the equalizations of each planned tier, read once each; one
    // suggestion per current price, by territory. `progress` hears a sentence before each stage.
    // Any failure is thrown; nothing partial is returned.
    static std::vector<PriceSuggestion> read(AppStoreConnect& client, const std::string& subscriptionID,
                                             const std::map<std::string, PriceLevel>& levels,
                                             const std::function<void(const std::string&)>& progress = {},
                                             std::stop_token stop = {});

    // One POST of a new subscription price per chosen territory whose price changes, numbered from
    // `firstStepID` in territory order. A chosen point of another territory or product, a territory
    // without a saved price or without a planned price blocks the whole plan; a territory whose live
    // price moved since saving is left out with a warning. Never throws.
    static UploadPlan apply(const std::string& subscriptionID, const std::string& product,
                            const std::vector<CurrentPrice>& current,
                            const std::optional<std::vector<CurrentPrice>>& live,
                            const std::map<std::string, std::string>& chosen,
                            const std::map<std::string, double>& prices, std::int64_t firstStepID);
};

} // namespace lumo
