#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store/AdsPopularity.h"

namespace lumo {

// Popularity records merged by country and term: of two records for the same pair the one with
// the higher popularity stays, the first of equal figures stays, and a record without a figure only
// takes the place of another without one.
class AdsPopularityTable {
public:
    // "us|photo editor": the lower-case country, a vertical bar, the term key.
    static std::string matchingKey(std::string_view country, std::string_view term);

    void add(AdsPopularity record);
    const AdsPopularity* find(const std::string& matchingKey) const;
    // Sorted by country, then term.
    std::vector<AdsPopularity> sorted() const;
    std::size_t size() const { return records_.size(); }

private:
    std::unordered_map<std::string, AdsPopularity> records_;
};

} // namespace lumo
