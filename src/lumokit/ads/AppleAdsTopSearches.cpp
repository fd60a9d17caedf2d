#include "ads/AdsJSON.h"
#include "ads/AppleAds.h"
#include "ads/AppleAdsParse.h"
#include "ads/PageGuard.h"
#include "base/Text.h"

#include <algorithm>

namespace lumo {

namespace {

constexpr std::int64_t topSearchesPageSize = 1000;
// 100,000 terms: far more than any genre's list.
constexpr std::size_t mostPages = 100;

nlohmann::json topSearchQuery(const std::string& country, const std::string& genre, const std::string& start,
                              const std::string& end, std::int64_t offset) {
    return {
        {"filters",
         {{{"field", "countryOrRegion"},
           {"operator", "IN"},
           {"value", nlohmann::json::array({Text::uppercased(country)})}},
          {{"field", "genre"}, {"operator", "IN"}, {"value", nlohmann::json::array({genre})}}}},
        {"fields", {"searchPopularity1to100", "searchPopularity1to5", "rankInGenre"}},
        {"timeRange", {{"start", start}, {"end", end}, {"granularity", "WEEKLY_SUN_SAT"}}},
        {"pagination", {{"offset", offset}, {"pageSize", topSearchesPageSize}}},
    };
}

} // namespace

std::vector<AdsTopTerm> AppleAds::topSearches(const std::string& country, const std::string& genre,
                                              const std::string& start, const std::string& end,
                                              std::stop_token stop) {
    std::vector<AdsTopTerm> terms;
    PageGuard guard(mostPages);
    for (std::int64_t offset = 0;;) {
        const std::string body = send("POST", "/insights/apps/search-term-popularity/query",
                                      topSearchQuery(country, genre, start, end, offset), true, stop);
        if (!guard.admits(body)) break;
        const nlohmann::json answer = adsjson::answerObject(body);
        const std::size_t rows = adsjson::resultRowCount(answer);
        std::vector<AdsTopTerm> page = AppleAdsParse::topTermRows(answer);
        terms.insert(terms.end(), std::make_move_iterator(page.begin()), std::make_move_iterator(page.end()));
        if (rows < std::size_t(topSearchesPageSize) || !guard.allowsAnother()) break;
        offset += std::int64_t(rows);
    }
    std::stable_sort(terms.begin(), terms.end(),
                     [](const AdsTopTerm& a, const AdsTopTerm& b) { return a.rank < b.rank; });
    return terms;
}

} // namespace lumo
