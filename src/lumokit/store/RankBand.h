#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace lumo {

// The band of a rank, stored and exchanged as its name ("top10", "top50", "low", "none").
enum class RankBand { top10, top50, low, none };

// none without a rank; top10 for 10 or better (0 and below included); top50 for 11 to 50; else low.
RankBand rankBandOf(std::optional<int64_t> rank);
std::string_view rankBandName(RankBand band);
// The band of a name; none for any other text.
std::optional<RankBand> rankBandNamed(std::string_view name);

} // namespace lumo
