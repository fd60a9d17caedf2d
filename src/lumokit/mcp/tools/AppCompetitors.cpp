/*
 * Turns the stored results of keyword searches into a short list of rivals per country. One pass
 * gathers the rivals and merges repeated finds, a second groups them by country, and each group is
 * then ranked and cut. The last sort is for reading only, so the order of the answer doesn't show
 * which rival is strongest.
 */
#include "mcp/tools/AppCompetitors.h"

#include "base/Text.h"

#include <algorithm>
#include <map>

namespace lumo {

namespace {

constexpr std::size_t resultsLookedAt = 3;
constexpr std::size_t keptPerCountry = 5;

// Every rival found, in the order first found, each with the searches that found it.
std::vector<AgentBrief::Competitor> gathered(const std::vector<KeywordStatus>& statuses,
                                             const std::optional<int64_t>& ownStoreID) {
    // The vector keeps the order of finding, and the map gives each country and app pair its
    // position there, so an app met in two countries has two entries.
    std::vector<AgentBrief::Competitor> found;
    std::map<std::pair<std::string, int64_t>, std::size_t> indexByKey;
    for (const KeywordStatus& status : statuses) {
        if (!status.latest()) continue;
        const auto& top = status.latest()->topApps;
        for (std::size_t place = 0; place < std::min(top.size(), resultsLookedAt); ++place) {
            const auto& rival = top[place];
            if (ownStoreID && rival.id == *ownStoreID) continue;
            // found.size() is the position the push_back below will fill, so it must be read
            // before that; for a known pair the stored position stays.
            const auto [entry, added] =
                indexByKey.try_emplace({status.keyword.country, rival.id}, found.size());
            if (added) {
                found.push_back({status.keyword.country, rival.name, rival.ratings, {status.keyword.term}});
                continue;
            }
            auto& competitor = found[entry->second];
            // The name and ratings of the last status that lists the app win.
            competitor.name = rival.name;
            competitor.ratings = rival.ratings;
            competitor.searches.push_back(status.keyword.term);
        }
    }
    return found;
}

// A rival found by 3 searches with 10 ratings comes before one found by 2 with 5000, as ratings
// only break ties.
bool rankedHigher(const AgentBrief::Competitor& a, const AgentBrief::Competitor& b) {
    if (a.searches.size() != b.searches.size()) return a.searches.size() > b.searches.size();
    return a.ratings > b.ratings;
}

bool listedBefore(const AgentBrief::Competitor& a, const AgentBrief::Competitor& b) {
    if (const auto order = Text::compare(a.country, b.country); order != 0) return order < 0;
    return Text::precedes(a.name, b.name);
}

} // namespace

std::vector<AgentBrief::Competitor> appCompetitors(const std::vector<KeywordStatus>& statuses,
                                                   const std::optional<int64_t>& ownStoreID,
                                                   const std::optional<std::string>& country) {
    std::map<std::string, std::vector<AgentBrief::Competitor>> byCountry;
    for (auto& competitor : gathered(statuses, ownStoreID))
        if (!country || competitor.country == *country)
            byCountry[competitor.country].push_back(std::move(competitor));

    std::vector<AgentBrief::Competitor> kept;
    for (auto& [code, competitors] : byCountry) {
        // Stable, so full ties stay in the order found, which decides who makes the cut.
        std::stable_sort(competitors.begin(), competitors.end(), rankedHigher);
        const auto count = std::min(competitors.size(), keptPerCountry);
        kept.insert(kept.end(), std::make_move_iterator(competitors.begin()),
                    std::make_move_iterator(competitors.begin() + static_cast<std::ptrdiff_t>(count)));
    }
    // Must follow the cut, or names instead of strength would choose who is kept.
    std::stable_sort(kept.begin(), kept.end(), listedBefore);
    return kept;
}

} // namespace lumo
