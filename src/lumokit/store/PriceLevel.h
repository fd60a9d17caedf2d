#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace lumo {

// What a country's prices cost compared with the United States, from two World Bank indicators.
struct PriceLevel {
    std::string region; // three-letter country code, as App Store Connect names territories
    double ppp = 0;     // local currency per international dollar (private consumption)
    double fx = 0;      // local currency per US dollar
    std::string year;   // of the ppp value; empty when the service gave none

    bool operator==(const PriceLevel&) const = default;

    // A level is usable only with both factors finite and above 0: anything else would put an
    // infinite or undefined price into a plan.
    static bool isUsable(double ppp, double fx);
    bool isUsable() const { return isUsable(ppp, fx); }
    // ppp ÷ fx: about 1 for the United States, below 1 where prices are lower.
    double relative() const { return ppp / fx; }

    nlohmann::json toJSON() const;
    // Throws LumoError::badData for a missing key, a value of the wrong type, or unusable factors.
    static PriceLevel fromJSON(const nlohmann::json& json);
};

} // namespace lumo
