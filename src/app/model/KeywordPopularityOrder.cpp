/*
 * Sorts keyword pairs in place by their status's popularity; the advice only travels along.
 */
#include "app/model/KeywordPopularityOrder.h"

#include <algorithm>

namespace lumo {

void KeywordPopularityOrder::sort(std::vector<Pair>& pairs, Direction direction) {
    const bool ascending = direction == Direction::leastSearchedFirst;
    std::stable_sort(pairs.begin(), pairs.end(), [ascending](const Pair& a, const Pair& b) {
        const int64_t left = a.first.popularity();
        const int64_t right = b.first.popularity();
        // Strict both ways, so ties compare equal and stable_sort leaves them in order.
        return ascending ? left < right : left > right;
    });
}

} // namespace lumo
