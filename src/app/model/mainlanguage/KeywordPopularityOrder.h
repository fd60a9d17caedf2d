#pragma once

#include "research/KeywordAdvice.h"
#include "store/KeywordStatus.h"

#include <algorithm>
#include <cstdint>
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
    // The same order for any list whose items each lead to one status.
    template <class Item, class StatusOf>
    static void sort(std::vector<Item>& items, Direction direction, StatusOf statusOf) {
        const bool ascending = direction == Direction::leastSearchedFirst;
        std::stable_sort(items.begin(), items.end(), [ascending, &statusOf](const Item& a, const Item& b) {
            const int64_t left = statusOf(a).popularity();
            const int64_t right = statusOf(b).popularity();
            return ascending ? left < right : left > right;
        });
    }
};

} // namespace lumo
