#include "research/Competitors.h"

#include <algorithm>
#include <map>

namespace lumo {

std::vector<int64_t> Competitors::frequent(const std::vector<KeywordStatus>& statuses,
                                           std::optional<int64_t> ownID, std::size_t limit) {
    std::map<int64_t, int64_t> counts;
    for (const KeywordStatus& status : statuses) {
        if (!status.keyword.active || !status.latest()) continue;
        const auto& top = status.latest()->topApps;
        for (std::size_t i = 0; i < std::min<std::size_t>(top.size(), 3); ++i)
            if (top[i].id != ownID) ++counts[top[i].id];
    }
    std::vector<std::pair<int64_t, int64_t>> ranked(counts.begin(), counts.end());
    // The map is ordered by id, so a stable sort by count leaves ties smallest id first.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<int64_t> ids;
    for (std::size_t i = 0; i < std::min(limit, ranked.size()); ++i)
        ids.push_back(ranked[i].first);
    return ids;
}

} // namespace lumo
