#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// One App Store country.
struct Storefront {
    std::string region;                  // upper-case region code
    std::string name;                    // display name; the sort key of storefront lists
    std::optional<std::string> country;  // lower-case App Store country code; absent when not searchable
    std::string locale;                  // default listing locale
    std::vector<std::string> extra;      // further listing locales, in file order
    std::optional<int64_t> storefrontID; // sent in the store-front request header

    bool operator==(const Storefront&) const = default;

    // The default locale first, then every extra locale in order (repeats kept).
    std::vector<std::string> locales() const;
    // Public search needs both the country code and the storefront number.
    bool isSearchable() const { return country.has_value() && storefrontID.has_value(); }

    // Stable, ascending by name in code-point order.
    static void sortByName(std::vector<Storefront>& storefronts);

    // Throws LumoError::badData naming the key that is missing or has the wrong type.
    static Storefront fromJSON(const nlohmann::json& json);
    // Leaves out "country" and "storefrontID" when they are absent.
    nlohmann::ordered_json toJSON() const;
};

} // namespace lumo

template <> struct std::hash<lumo::Storefront> {
    size_t operator()(const lumo::Storefront& storefront) const noexcept;
};
