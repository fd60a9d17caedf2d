#pragma once

#include "asc/AgentBrief.h"
#include "store/KeywordStatus.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// The strongest rivals of an app in each country: the apps among the first three results of its
// tracked searches (the app itself left out by its App Store id), one entry per country and app with
// every search that found it. Per country the five found by the most searches, then with the most
// ratings, are kept; the list is ordered by country, then name. With `country` only that country's.
std::vector<AgentBrief::Competitor> appCompetitors(const std::vector<KeywordStatus>& statuses,
                                                   const std::optional<int64_t>& ownStoreID,
                                                   const std::optional<std::string>& country);

} // namespace lumo
