/*
 * Tallies keyword statuses in a single pass, where one keyword can raise several counts.
 */
#include "app/model/AppStats.h"

namespace lumo {

AppStats AppStats::of(const std::vector<KeywordStatus>& statuses) {
    using Kind = KeywordStatus::Movement::Kind;
    AppStats stats;
    for (const KeywordStatus& status : statuses) {
        const KeywordCheck* latest = status.latest();
        if (latest == nullptr) continue;
        ++stats.tracked;
        if (latest->rank && *latest->rank <= 10) ++stats.top10;
        const KeywordStatus::Movement move = status.movement();
        // A keyword ranked 8 that moved 3 places raises tracked, top10 and up; a move of 0 places
        // raises neither up nor down.
        if (move.kind == Kind::entered || (move.kind == Kind::moved && move.places > 0)) ++stats.up;
        if (move.kind == Kind::dropped || (move.kind == Kind::moved && move.places < 0)) ++stats.down;
    }
    return stats;
}

} // namespace lumo
