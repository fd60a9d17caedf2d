#include "app/model/RankTone.h"

#include "store/RankBand.h"

namespace lumo {

Tone toneOfRank(std::optional<int64_t> rank) {
    switch (rankBandOf(rank)) {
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
