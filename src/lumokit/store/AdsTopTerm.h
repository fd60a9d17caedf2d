#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace lumo {

// One of a week's top search terms of a country and genre.
struct AdsTopTerm {
    std::string term; // as Apple writes it
    int64_t rank = 0; // 1 for the most searched term of the genre
    int64_t popularity = 0;
    std::optional<int64_t> tier;
    std::optional<int64_t> previousRank; // the term's rank in the week before
    bool isNew = false;                  // not in the week before's list

    bool operator==(const AdsTopTerm&) const = default;

    // Places climbed since the week before (negative: fell); none without a previous rank.
    std::optional<int64_t> rankChange() const {
        if (!previousRank) return std::nullopt;
        return *previousRank - rank;
    }

    nlohmann::json toJSON() const;
    static AdsTopTerm fromJSON(const nlohmann::json& json);
};

} // namespace lumo
