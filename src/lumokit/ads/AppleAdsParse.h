#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "ads/AdAccount.h"
#include "ads/AdsPopularityTable.h"
#include "ads/AdsSuggestion.h"
#include "store/AdsPopularity.h"
#include "store/AdsTopTerm.h"

namespace lumo {

// Readers of Apple Ads answers. Each takes the body bytes; a body that is not JSON throws the JSON
// reader's own error, and JSON that is not an object throws LumoError::badData "Apple Ads returned
// no JSON object". Inside the object they are lenient: what is missing or of another type is
// skipped or absent, never an error.
struct AppleAdsParse {
    AppleAdsParse() = delete;

    // The message of an error answer: an "error" object's "message" (else its "code"), or an OAuth
    // "error" text joined with its "error_description" by ": ". None for any other body.
    static std::optional<std::string> errorText(std::string_view body);

    // The accounts of an "/acls" answer, in the answer's order.
    static std::vector<AdAccount> accounts(std::string_view body);

    // One page of a popularity query: one record per country and term (merged by
    // AdsPopularityTable), sorted by country and term, each carrying `week`.
    static std::vector<AdsPopularity> popularity(std::string_view body, const std::string& week);
    // The records of an answer already parsed, merged into `table`.
    static void addPopularityRows(const nlohmann::json& answer, const std::string& week, AdsPopularityTable& table);

    // One page of top searches: sorted by rank, only the best-ranked term of each term key.
    static std::vector<AdsTopTerm> topTerms(std::string_view body);
    static std::vector<AdsTopTerm> topTermRows(const nlohmann::json& answer);
    // None unless the row has a "searchTerm" text and whole "rankInGenre" and
    // "searchPopularity1to100" numbers.
    static std::optional<AdsTopTerm> topTerm(const nlohmann::json& row);

    // Suggestions of a keyword query, highest popularity first (ties in Apple's order).
    static std::vector<AdsSuggestion> suggestions(std::string_view body);
};

} // namespace lumo
