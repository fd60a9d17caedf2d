#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace lumo {

struct CurrentPrice;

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

    // One row per territory of `after` whose customer price differs from its first entry in `before`
    // (no `before` when it had none), sorted by territory. Territories only in `before` give no row.
    static std::vector<PriceChange> changes(const std::string& appID, const std::string& purchaseID,
                                            const std::optional<std::string>& sku,
                                            const std::optional<std::string>& name,
                                            const std::vector<CurrentPrice>& before,
                                            const std::vector<CurrentPrice>& after, double at);

    nlohmann::json toJSON() const;
    static PriceChange fromJSON(const nlohmann::json& json);
};

} // namespace lumo
