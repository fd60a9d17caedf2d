#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace lumo {

// One search term tracked for one app in one storefront (a row of table keywords).
struct TrackedKeyword {
    int64_t id = 0;
    std::string appID;
    std::string country; // lower-case storefront code
    std::string term;    // as people type it in that storefront
    std::string idea;    // the English idea the term belongs to; the term itself unless given
    std::optional<std::string> meaning;
    std::optional<std::string> sounds;
    std::string source = "owner"; // "owner", "agent", "apple-ads" or "listing"
    bool active = true;           // false once dropped; the history stays
    double addedAt = 0;           // seconds since 1970

    bool operator==(const TrackedKeyword&) const = default;

    nlohmann::json toJSON() const;
    static TrackedKeyword fromJSON(const nlohmann::json& json);
};

} // namespace lumo
