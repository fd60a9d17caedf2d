#pragma once

#include <string>
#include <vector>

#include "ads/AdsGenre.h"
#include "store/AdsTopTerm.h"

namespace lumo {

// One week's top searches of a country and genre, compared with the week before.
struct TopSearches {
    std::string country; // lower case
    AdsGenre genre;
    std::string week; // the day text of the week's Sunday
    std::vector<AdsTopTerm> terms; // by rank
    // The previous week's list was not empty.
    bool hasPrevious = false;

    bool operator==(const TopSearches&) const = default;

    // The week's list with each term's rank of the week before filled in: a term (matched by its
    // term key) that was in the previous list gets its rank there; one that was not is new, unless
    // there was no previous list at all, so in the first week ever fetched no term is new.
    static TopSearches comparing(std::string country, AdsGenre genre, std::string week,
                                 std::vector<AdsTopTerm> terms, const std::vector<AdsTopTerm>& previous);

    // The terms that moved up: new ones first by rank, then the climbers by places gained (most
    // first, ties by rank). Empty without a previous week.
    std::vector<AdsTopTerm> rising() const;
};

} // namespace lumo
