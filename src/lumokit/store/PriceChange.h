#pragma once

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace lumo {

// One territory's price change of one in-app purchase of an app.
struct PriceChange {
    std::string appID;
    std::string purchaseID;
    std::optional<std::string> sku;
    std::optional<std::string> name;
    std::string territory;
    std::string currency;
    std::optional<double> before; // none when there was no price before
    double after = 0;
    double changedAt = 0; // seconds since 1970

    bool operator==(const PriceChange&) const = default;

    nlohmann::json toJSON() const;
    static PriceChange fromJSON(const nlohmann::json& json);
};

} // namespace lumo
