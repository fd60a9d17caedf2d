#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lumo {

// "#<rank>", the one way a place in the App Store's results is written. A rank below 1 or past any
// list Lumo reads is bad data, and reads as no rank at all rather than as "#-5" or a run of digits.
struct RankText {
    RankText() = delete;

    // Far past the longest result list Lumo reads, and still as wide as a board square allows.
    static constexpr int64_t largest = 9'999;

    // The rank when a result list can hold it; none otherwise.
    static std::optional<int64_t> plausible(std::optional<int64_t> rank);
    // "#12", or `notRanked` without a plausible rank.
    static std::string of(std::optional<int64_t> rank, const std::string& notRanked = "—");
};

} // namespace lumo
