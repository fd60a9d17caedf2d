#include "store/RankBand.h"

#include <array>
#include <utility>

namespace lumo {

namespace {

constexpr std::array<std::pair<RankBand, std::string_view>, 4> names{{
    {RankBand::top10, "top10"},
    {RankBand::top50, "top50"},
    {RankBand::low, "low"},
    {RankBand::none, "none"},
}};

} // namespace

RankBand rankBandOf(std::optional<int64_t> rank) {
    if (!rank) return RankBand::none;
    if (*rank <= 10) return RankBand::top10;
    if (*rank <= 50) return RankBand::top50;
    return RankBand::low;
}

std::string_view rankBandName(RankBand band) {
    for (const auto& [candidate, name] : names)
        if (candidate == band) return name;
    return "none";
}

std::optional<RankBand> rankBandNamed(std::string_view name) {
    for (const auto& [band, candidate] : names)
        if (candidate == name) return band;
    return std::nullopt;
}

} // namespace lumo
