#pragma once

#include "store/KeywordStatus.h"
#include "store/TrendPoint.h"

#include <optional>
#include <vector>

namespace lumo {

// The overview's keyword lists, each in the order of the model's statuses unless it says
// otherwise. Pointers stay valid while the statuses they came from are unchanged.
struct OverviewLists {
    using Statuses = std::vector<const KeywordStatus*>;

    explicit OverviewLists(const std::vector<KeywordStatus>& statuses);

    Statuses withCheck;
    // Ranked 1 to 10 at the latest check.
    Statuses inTop10;
    // Climbed or entered the results since the previous check.
    Statuses risers;
    // Fell or dropped out of the results since the previous check.
    Statuses fallers;

    // The biggest moves first; at equal size risers before fallers, then the statuses' order.
    // At most 6.
    Statuses moves() const;
    // The best latest ranks first, then the most popular. At most 6.
    Statuses bestRanks() const;

    // Places moved; entering or dropping out counts as 50; anything else 0.
    static int64_t moveSize(const KeywordStatus& status);
    // The top-10 count's change between the last two trend points; none with fewer than two.
    static std::optional<int64_t> top10Delta(const std::vector<TrendPoint>& trend);

    static constexpr size_t shownRows = 6;
};

} // namespace lumo
