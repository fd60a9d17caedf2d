#pragma once

#include "app/model/Tone.h"
#include "store/KeywordStatus.h"

#include <array>
#include <cstdint>
#include <vector>

namespace lumo {

// How many keywords sit in each rank band at their latest check; every status counts once.
struct RankBandCounts {
    struct Band {
        const char* label;
        int64_t count = 0;
        Tone tone;
        // The tone colour's opacity; a none tone is the border colour.
        double opacity = 1;
    };

    explicit RankBandCounts(const std::vector<KeywordStatus>& statuses);

    // Top 3, 4–10, 11–50, 51+, not found, not checked yet.
    std::array<Band, 6> bands;
    // The sum of the counts, at least 1.
    int64_t total() const;
    // A band's share of `width`, never under 3 so a lone keyword still shows.
    static double segmentWidth(int64_t count, int64_t total, double width);
};

} // namespace lumo
