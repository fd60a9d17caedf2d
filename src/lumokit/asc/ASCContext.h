#pragma once

#include "asc/ASCPurchase.h"

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace lumo {

// What agents and screens need of an app beyond its listing texts.
struct ASCContext {
    // The primary, then the secondary App Store category id; one or none of each.
    std::vector<std::string> categories;
    // In-app purchases in App Store Connect's order, then subscriptions group by group.
    std::vector<ASCPurchase> purchases;

    bool operator==(const ASCContext&) const = default;

    nlohmann::json toJSON() const;
    static ASCContext fromJSON(const nlohmann::json& json);
};

} // namespace lumo
