/*
 * Sorts keyword statuses once, on construction, into lists of pointers that moves and bestRanks
 * later copy, order and cut. The pointers refer to the caller's vector, so it has to outlive this
 * object and must not reallocate meanwhile.
 */
#include "app/model/overview/OverviewLists.h"

#include <algorithm>

namespace lumo {

namespace {

using Kind = KeywordStatus::Movement::Kind;

void cut(OverviewLists::Statuses& list) {
    if (list.size() > OverviewLists::shownRows) list.resize(OverviewLists::shownRows);
}

int64_t rankKey(const KeywordStatus& status) {
    const KeywordCheck* latest = status.latest();
    return latest && latest->rank ? *latest->rank : 999;
}

} // namespace

OverviewLists::OverviewLists(const std::vector<KeywordStatus>& statuses) {
    for (const KeywordStatus& status : statuses) {
        const KeywordCheck* latest = status.latest();
        // Only checked keywords get past here, so every pointer in these lists has a latest check.
        if (!latest) continue;
        withCheck.push_back(&status);
        if (latest->rank && *latest->rank <= 10) inTop10.push_back(&status);
        const auto movement = status.movement();
        if ((movement.kind == Kind::moved && movement.places > 0) || movement.kind == Kind::entered)
            risers.push_back(&status);
        if ((movement.kind == Kind::moved && movement.places < 0) || movement.kind == Kind::dropped)
            fallers.push_back(&status);
    }
}

int64_t OverviewLists::moveSize(const KeywordStatus& status) {
    const auto movement = status.movement();
    switch (movement.kind) {
    case Kind::moved:
        return movement.places < 0 ? -movement.places : movement.places;
    case Kind::entered:
    case Kind::dropped:
        // Entering or dropping has no distance, so it counts as 50 places: ahead of a move of 49,
        // level with one of 50.
        return 50;
    default:
        return 0;
    }
}

OverviewLists::Statuses OverviewLists::moves() const {
    Statuses list = risers;
    // Risers go in first, and the stable sort keeps them ahead of fallers with an equal move.
    list.insert(list.end(), fallers.begin(), fallers.end());
    std::stable_sort(list.begin(), list.end(), [](const KeywordStatus* a, const KeywordStatus* b) {
        return moveSize(*a) > moveSize(*b);
    });
    // Cut only after sorting, or large moves late in the input would be lost.
    cut(list);
    return list;
}

OverviewLists::Statuses OverviewLists::bestRanks() const {
    Statuses list;
    for (const KeywordStatus* status : withCheck)
        if (status->latest()->rank) list.push_back(status);
    std::stable_sort(list.begin(), list.end(), [](const KeywordStatus* a, const KeywordStatus* b) {
        const int64_t rankA = rankKey(*a);
        const int64_t rankB = rankKey(*b);
        if (rankA != rankB) return rankA < rankB;
        // Keywords with equal ranks are ordered by popularity, highest first.
        return a->popularity() > b->popularity();
    });
    cut(list);
    return list;
}

std::optional<int64_t> OverviewLists::top10Delta(const std::vector<TrendPoint>& trend) {
    if (trend.size() < 2) return std::nullopt;
    // Compares the last two points only: counts of 5, 7 and 6 give -1.
    return trend.back().top10 - trend[trend.size() - 2].top10;
}

} // namespace lumo
