#include "ads/AdsJSON.h"
#include "ads/AdsPopularityTable.h"
#include "ads/AppleAds.h"
#include "ads/AppleAdsParse.h"
#include "ads/PageGuard.h"
#include "base/Text.h"

#include <algorithm>

namespace lumo {

namespace {

constexpr std::size_t batchSize = 100;
constexpr std::int64_t popularityPageSize = 5000;
// 200,000 rows for 100 terms: far more than every country has.
constexpr std::size_t mostPagesPerBatch = 40;

std::vector<std::string> sortedDistinct(std::vector<std::string> values) {
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

std::vector<std::string> termKeys(const std::vector<std::string>& terms) {
    std::vector<std::string> keys;
    keys.reserve(terms.size());
    for (const std::string& term : terms)
        if (std::string key = AppleAds::termKey(term); !key.empty()) keys.push_back(std::move(key));
    return sortedDistinct(std::move(keys));
}

std::vector<std::string> countryCodes(const std::vector<std::string>& countries) {
    std::vector<std::string> codes;
    codes.reserve(countries.size());
    for (const std::string& country : countries)
        codes.push_back(Text::uppercased(country));
    return sortedDistinct(std::move(codes));
}

nlohmann::json popularityQuery(const std::vector<std::string>& countries,
                               const std::vector<std::string>& terms, const std::string& start,
                               const std::string& end, std::int64_t offset) {
    return {
        {"filters",
         {{{"field", "countryOrRegion"}, {"operator", "IN"}, {"value", countries}},
          {{"field", "searchTerm"}, {"operator", "IN"}, {"value", terms}}}},
        {"fields", {"searchPopularity1to100", "searchPopularity1to5", "rankInGenre"}},
        {"timeRange", {{"start", start}, {"end", end}, {"granularity", "WEEKLY_SUN_SAT"}}},
        {"pagination", {{"offset", offset}, {"pageSize", popularityPageSize}}},
    };
}

} // namespace

std::vector<AdsPopularity> AppleAds::popularity(const std::vector<std::string>& terms,
                                                const std::vector<std::string>& countries,
                                                const std::string& start, const std::string& end,
                                                std::stop_token stop) {
    const std::vector<std::string> keys = termKeys(terms);
    const std::vector<std::string> codes = countryCodes(countries);
    if (keys.empty() || codes.empty()) return {};

    AdsPopularityTable table;
    for (std::size_t first = 0; first < keys.size(); first += batchSize) {
        const std::vector<std::string> batch(keys.begin() + first,
                                             keys.begin() + std::min(first + batchSize, keys.size()));
        PageGuard guard(mostPagesPerBatch);
        for (std::int64_t offset = 0;;) {
            const std::string body = send("POST", "/insights/apps/search-term-popularity/query",
                                          popularityQuery(codes, batch, start, end, offset), true, stop);
            if (!guard.admits(body)) break;
            const nlohmann::json answer = adsjson::answerObject(body);
            AppleAdsParse::addPopularityRows(answer, start, table);
            const std::size_t rows = adsjson::resultRowCount(answer);
            if (rows < std::size_t(popularityPageSize) || !guard.allowsAnother()) break;
            offset += std::int64_t(rows);
        }
    }

    std::vector<AdsPopularity> records;
    records.reserve(codes.size() * keys.size());
    for (const std::string& code : codes) {
        const std::string country = Text::lowercased(code);
        for (const std::string& key : keys) {
            if (const AdsPopularity* found = table.find(AdsPopularityTable::matchingKey(country, key)))
                records.push_back(*found);
            else
                records.push_back(
                    {country, key, start, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
        }
    }
    return records;
}

} // namespace lumo
