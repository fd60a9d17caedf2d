#pragma once

#include "research/KeywordAdvice.h"
#include "store/KeywordStatus.h"

#include <utility>
#include <vector>

namespace lumo {

// Keyword lists ordered by how many people search each keyword (Apple's popularity, else the
// latest check's); equal popularity keeps the caller's order.
struct KeywordPopularityOrder {
    KeywordPopularityOrder() = delete;

    enum class Direction { leastSearchedFirst, mostSearchedFirst };
    using Pair = std::pair<KeywordStatus, KeywordAdvice>;

    static void sort(std::vector<Pair>& pairs, Direction direction);
};

} // namespace lumo
