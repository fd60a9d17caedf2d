#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace lumo {

// One App Store Connect listing language.
struct ListingLocale {
    std::string locale; // exactly as App Store Connect spells it, e.g. "en-US"
    std::string name;   // display name of the language
    std::string lang;   // carried through unchanged
    bool rtl = false;   // written right to left

    bool operator==(const ListingLocale&) const = default;

    // Throws LumoError::badData naming the key that is missing or has the wrong type.
    static ListingLocale fromJSON(const nlohmann::json& json);
    nlohmann::ordered_json toJSON() const;
};

} // namespace lumo
