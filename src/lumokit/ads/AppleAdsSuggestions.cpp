#include <algorithm>
#include <unordered_set>

#include "ads/AppleAds.h"
#include "ads/AppleAdsParse.h"
#include "base/NumberText.h"
#include "base/Text.h"

namespace lumo {

namespace {

constexpr std::int64_t largestPage = 200;

nlohmann::json filter(const char* field, const char* op, nlohmann::json value) {
    return {{"field", field}, {"operator", op}, {"value", std::move(value)}};
}

std::vector<AdsSuggestion> firstOf(std::vector<AdsSuggestion> suggestions, std::int64_t limit) {
    // A negative limit keeps nothing, like 0.
    const auto kept = static_cast<std::size_t>(std::max<std::int64_t>(limit, 0));
    if (suggestions.size() > kept) suggestions.resize(kept);
    return suggestions;
}

} // namespace

std::vector<AdsSuggestion> AppleAds::suggestions(std::int64_t storeID, const std::vector<std::string>& countries,
                                                 const std::vector<std::string>& terms, std::int64_t limit,
                                                 std::stop_token stop) {
    nlohmann::json filters = nlohmann::json::array();
    filters.push_back(filter("promotedObjectId", "EQUALS", nlohmann::json::array({NumberText::integer(storeID)})));
    filters.push_back(filter("promotedObjectType", "EQUALS", nlohmann::json::array({"APPSTORE_APP"})));
    if (!countries.empty()) {
        nlohmann::json codes = nlohmann::json::array();
        for (const std::string& country : countries) codes.push_back(Text::uppercased(country));
        filters.push_back(filter("countriesOrRegions", "IN", std::move(codes)));
    }
    if (!terms.empty()) filters.push_back(filter("terms", "IN", terms));
    const nlohmann::json query = {
        {"filters", std::move(filters)},
        {"pagination", {{"offset", 0}, {"pageSize", std::clamp<std::int64_t>(limit, 1, largestPage)}}},
    };
    return AppleAdsParse::suggestions(send("POST", "/suggestions/keywords/query", query, true, stop));
}

std::vector<AdsIdeaGroup> AppleAds::ideas(std::int64_t storeID, const std::vector<std::string>& countries,
                                          const std::vector<std::string>& seeds, std::int64_t limit, bool appWide,
                                          std::stop_token stop) {
    std::vector<AdsIdeaGroup> groups;
    if (appWide || seeds.empty())
        groups.push_back({std::nullopt, firstOf(suggestions(storeID, countries, {}, limit, stop), limit)});
    std::unordered_set<std::string> asked;
    for (const std::string& seed : seeds) {
        if (!asked.insert(termKey(seed)).second) continue;
        groups.push_back({seed, firstOf(suggestions(storeID, countries, {seed}, limit, stop), limit)});
    }
    return groups;
}

} // namespace lumo
