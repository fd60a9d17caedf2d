#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace lumo {

// A search term that Apple Ads suggests for an app.
struct AdsSuggestion {
    std::string text; // as Apple writes it
    std::int64_t popularity = 0; // 0 when Apple gave none

    bool operator==(const AdsSuggestion&) const = default;

    // Keys "text" and "popularity", both required.
    nlohmann::json toJSON() const;
    static AdsSuggestion fromJSON(const nlohmann::json& json);
};

} // namespace lumo
