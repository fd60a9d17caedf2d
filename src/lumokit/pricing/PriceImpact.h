#pragma once

#include "pricing/PriceChangeEvent.h"
#include "pricing/PriceChangeImpact.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

class LumoStore;

// An app's price change events read from the store, and their effect on sales. (The store stands
// below pricing, so these reads take the store rather than being its members.)
struct PriceImpact {
    PriceImpact() = delete;

    // Grouped as PriceChangeEvent::events groups them.
    static std::vector<PriceChangeEvent> priceChangeEvents(LumoStore& store, const std::string& appID);
    // One impact per event in event order. Without a vendor number no sales are read and every
    // impact has 0 days. Store errors are thrown.
    static std::vector<PriceChangeImpact> priceChangeImpacts(LumoStore& store, const std::string& appID,
                                                             const std::optional<std::string>& vendor,
                                                             std::int64_t window);
};

} // namespace lumo
