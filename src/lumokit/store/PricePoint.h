#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace lumo {

// One price an App Store Connect product may take in one territory.
struct PricePoint {
    std::string id;        // App Store Connect's id: base64url of a small JSON object
    std::string territory; // three letters, "USA"
    double customerPrice = 0;
    double proceeds = 0;

    bool operator==(const PricePoint&) const = default;

    // The customer price in hundredths of the currency, rounded half away from zero: the one way
    // prices are compared and their endings read.
    std::int64_t customerCents() const { return cents(customerPrice); }
    static std::int64_t cents(double price);

    // The members of the object an id encodes: texts as they are, numbers as decimal text, booleans
    // as 1 or 0; other members dropped. None when the id is not base64url of a JSON object.
    static std::optional<std::map<std::string, std::string>> decodeID(std::string_view id);
    // The price tier ("p") of the id.
    std::optional<std::string> tier() const;

    nlohmann::json toJSON() const;
    // Throws LumoError::badData naming the key that is missing or of the wrong type.
    static PricePoint fromJSON(const nlohmann::json& json);
};

} // namespace lumo
