#include "ads/AdsPopularityTable.h"

#include <algorithm>
#include <tuple>

namespace lumo {

std::string AdsPopularityTable::matchingKey(std::string_view country, std::string_view term) {
    std::string key;
    key.reserve(country.size() + 1 + term.size());
    key.append(country).append("|").append(term);
    return key;
}

void AdsPopularityTable::add(AdsPopularity record) {
    auto [held, added] = records_.try_emplace(matchingKey(record.country, record.term), record);
    if (added) return;
    const std::int64_t heldValue = held->second.popularity.value_or(-1);
    const std::int64_t newValue = record.popularity.value_or(0);
    if (newValue > heldValue) held->second = std::move(record);
}

const AdsPopularity* AdsPopularityTable::find(const std::string& key) const {
    const auto found = records_.find(key);
    return found == records_.end() ? nullptr : &found->second;
}

std::vector<AdsPopularity> AdsPopularityTable::sorted() const {
    std::vector<AdsPopularity> records;
    records.reserve(records_.size());
    for (const auto& [key, record] : records_) records.push_back(record);
    std::sort(records.begin(), records.end(), [](const AdsPopularity& a, const AdsPopularity& b) {
        return std::tie(a.country, a.term) < std::tie(b.country, b.term);
    });
    return records;
}

} // namespace lumo
