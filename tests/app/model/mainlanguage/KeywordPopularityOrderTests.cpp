// Keyword lists ordered by how many people search them.
#include "app/model/mainlanguage/KeywordPopularityOrder.h"

#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

// Builds three different cases: no Apple record at all, a record whose popularity is absent, and a
// record with a number. `latest` adds a check only when given, so `recent` may stay empty.
KeywordPopularityOrder::Pair pairWith(int64_t id, std::optional<int64_t> apple, std::optional<int64_t> latest,
                                      bool appleRecord = true) {
    KeywordPopularityOrder::Pair pair;
    pair.first.keyword.id = id;
    if (appleRecord) {
        AdsPopularity ads;
        ads.popularity = apple;
        pair.first.apple = ads;
    }
    if (latest) {
        KeywordCheck check;
        check.popularity = *latest;
        pair.first.recent.push_back(check);
    }
    return pair;
}

// Takes the pairs by value because `sort` reorders them in place. Both directions can then start
// from the same untouched input.
std::vector<int64_t> orderedIDs(std::vector<KeywordPopularityOrder::Pair> pairs,
                                KeywordPopularityOrder::Direction direction) {
    KeywordPopularityOrder::sort(pairs, direction);
    std::vector<int64_t> ids;
    for (const auto& pair : pairs)
        ids.push_back(pair.first.keyword.id);
    return ids;
}

TEST(KeywordPopularityOrder, StableInBothDirectionsWithApplePopularityFirst) {
    using Direction = KeywordPopularityOrder::Direction;
    // The values compared are 40, 5, 5, 0 and 0. Pair 3 has an Apple record without a number and
    // takes its check's 5; pair 5 has nothing and ties with pair 4's 0.
    const std::vector<KeywordPopularityOrder::Pair> pairs{
        pairWith(1, 40, std::nullopt), pairWith(2, 5, std::nullopt), pairWith(3, std::nullopt, 5),
        pairWith(4, 0, 30), // Apple's 0 counts over the check's 30
        pairWith(5, std::nullopt, std::nullopt, false)};
    EXPECT_EQ(orderedIDs(pairs, Direction::leastSearchedFirst), (std::vector<int64_t>{4, 5, 2, 3, 1}));
    // Ties keep their input order here as well: 2 before 3 and 4 before 5. Reversing the other
    // direction's result would give 1, 3, 2, 5, 4.
    EXPECT_EQ(orderedIDs(pairs, Direction::mostSearchedFirst), (std::vector<int64_t>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(orderedIDs({}, Direction::mostSearchedFirst).empty());
}

} // namespace
} // namespace lumo::testing
