#include "ads/TopSearches.h"

#include "base/TextMatch.h"

#include <algorithm>
#include <unordered_map>

namespace lumo {

TopSearches TopSearches::comparing(std::string country, AdsGenre genre, std::string week,
                                   std::vector<AdsTopTerm> terms, const std::vector<AdsTopTerm>& previous) {
    std::unordered_map<std::string, std::int64_t> previousRanks;
    // Terms that fold to one key count as that key's best (smallest) rank.
    for (const AdsTopTerm& term : previous) {
        const auto [found, added] = previousRanks.try_emplace(TextMatch::termKey(term.term), term.rank);
        if (!added) found->second = std::min(found->second, term.rank);
    }
    const bool hasPrevious = !previous.empty();
    for (AdsTopTerm& term : terms) {
        const auto found = previousRanks.find(TextMatch::termKey(term.term));
        term.previousRank = found != previousRanks.end() ? std::optional(found->second) : std::nullopt;
        term.isNew = found == previousRanks.end() && hasPrevious;
    }
    return {std::move(country), std::move(genre), std::move(week), std::move(terms), hasPrevious};
}

std::vector<AdsTopTerm> TopSearches::rising() const {
    if (!hasPrevious) return {};
    std::vector<AdsTopTerm> moved;
    for (const AdsTopTerm& term : terms) {
        const auto change = term.rankChange();
        if (term.isNew || (change && *change >= 1)) moved.push_back(term);
    }
    std::stable_sort(moved.begin(), moved.end(), [](const AdsTopTerm& a, const AdsTopTerm& b) {
        if (a.isNew != b.isNew) return a.isNew;
        if (a.isNew) return a.rank < b.rank;
        const std::int64_t changeA = a.rankChange().value_or(0);
        const std::int64_t changeB = b.rankChange().value_or(0);
        if (changeA != changeB) return changeA > changeB;
        return a.rank < b.rank;
    });
    return moved;
}

} // namespace lumo
