#pragma once

#include "store/PricePoint.h"

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace lumo {

// The price in force for one territory of a product.
struct CurrentPrice {
    std::string territory;
    std::string currency; // "USD"; empty when App Store Connect gave none
    PricePoint point;
    bool manual = false; // set by hand in the price schedule, not derived from the base territory

    bool operator==(const CurrentPrice&) const = default;

    nlohmann::json toJSON() const;
    // Every key is required; throws LumoError::badData naming the one missing or mistyped.
    static CurrentPrice fromJSON(const nlohmann::json& json);
};

} // namespace lumo
