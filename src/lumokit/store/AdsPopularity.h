#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace lumo {

// One search term's Apple Ads popularity in one storefront for one week.
struct AdsPopularity {
    std::string country;               // lower-case storefront code
    std::string term;                  // the term key (TextMatch::termKey)
    std::string week;                  // the week's first day, "yyyy-MM-dd"
    std::optional<int64_t> popularity; // 1 to 100; none when Apple does not list the term
    std::optional<int64_t> tier;       // 1 to 5
    std::optional<std::string> genre;
    std::optional<int64_t> genreRank;

    bool operator==(const AdsPopularity&) const = default;

    nlohmann::json toJSON() const;
    static AdsPopularity fromJSON(const nlohmann::json& json);
};

} // namespace lumo
