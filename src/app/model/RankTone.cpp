#include "app/model/RankTone.h"

#include "app/model/RankText.h"
#include "store/RankBand.h"

namespace lumo {

Tone toneOfRank(std::optional<int64_t> rank) {
    // A rank no result list can hold is bad data: not in the results.
    switch (rankBandOf(RankText::plausible(rank))) {
    case RankBand::top10:
        return Tone::good;
    case RankBand::top50:
        return Tone::okay;
    case RankBand::low:
    case RankBand::none:
        return Tone::bad;
    }
    return Tone::bad;
}

} // namespace lumo
