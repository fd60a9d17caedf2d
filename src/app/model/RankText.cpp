/*
 * Checks a rank's range and writes it as text: 0 or 10000 gives `notRanked`, while 9999 still
 * gives "#9999".
 */
#include "app/model/RankText.h"

namespace lumo {

std::optional<int64_t> RankText::plausible(std::optional<int64_t> rank) {
    if (!rank || *rank < 1 || *rank > largest) return std::nullopt;
    return rank;
}

std::string RankText::of(std::optional<int64_t> rank, const std::string& notRanked) {
    const auto shown = plausible(rank);
    return shown ? "#" + std::to_string(*shown) : notRanked;
}

} // namespace lumo
