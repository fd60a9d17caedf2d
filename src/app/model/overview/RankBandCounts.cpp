/*
 * Sorts keyword statuses into six rank bands on construction, then offers the sum and the segment
 * widths for drawing them as a bar.
 */
#include "app/model/overview/RankBandCounts.h"

#include <algorithm>

namespace lumo {

RankBandCounts::RankBandCounts(const std::vector<KeywordStatus>& statuses)
    : bands{{{"Top 3", 0, Tone::good, 1},
             {"4–10", 0, Tone::good, 0.55},
             {"11–50", 0, Tone::okay, 1},
             {"51+", 0, Tone::bad, 1},
             {"Not found", 0, Tone::bad, 0.35},
             {"Not checked yet", 0, Tone::none, 1}}} {
    for (const KeywordStatus& status : statuses) {
        const KeywordCheck* latest = status.latest();
        // These indexes must match the order of `bands` above. Band 5 stands when there is no
        // check at all; a check without a rank gives 4, rank 10 gives 1 and rank 11 gives 2.
        size_t band = 5;
        if (latest && !latest->rank)
            band = 4;
        else if (latest)
            band = *latest->rank <= 3 ? 0 : *latest->rank <= 10 ? 1 : *latest->rank <= 50 ? 2 : 3;
        ++bands[band].count;
    }
}

int64_t RankBandCounts::total() const {
    int64_t sum = 0;
    for (const Band& band : bands)
        sum += band.count;
    return std::max<int64_t>(sum, 1);
}

double RankBandCounts::segmentWidth(int64_t count, int64_t total, double width) {
    // With width 212 and a total of 20, a count of 5 gets 5 * 200 / 20 = 50.
    return std::max(3.0, static_cast<double>(count) * (width - 12) /
                             static_cast<double>(std::max<int64_t>(total, 1)));
}

} // namespace lumo
