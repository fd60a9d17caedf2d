/*
 * Maps a trend to a tone; an empty optional equals neither trend and gets none.
 */
#include "app/model/review/TrendTone.h"

namespace lumo {

Tone toneOfTrend(std::optional<CountryReview::Trend> trend) {
    if (trend == CountryReview::Trend::up) return Tone::good;
    if (trend == CountryReview::Trend::down) return Tone::bad;
    return Tone::none;
}

} // namespace lumo
