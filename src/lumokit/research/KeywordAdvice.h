#pragma once

#include "research/CountryKeywordSuggestion.h"
#include "research/KeywordTrend.h"
#include "store/KeywordCheck.h"
#include "store/KeywordStatus.h"
#include "store/ListingText.h"

#include <cstdint>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

// What to do with one tracked keyword, with the trend it was judged on and a sentence for the
// developer. Cautious: a term is only called a `replace` once enough checks over enough weeks
// show it failing.
struct KeywordAdvice {
    enum class Verdict { keep, replace, try_, watch };

    // Checks a keyword needs before a lasting verdict, and the whole weeks they must span.
    static constexpr int64_t minChecks = 3;
    static constexpr int64_t minWeeks = 2;
    // Popularity from which a term counts as searched.
    static constexpr int64_t popularityFloor = 25;
    // Latest difficulty from which the top 10 are strong apps that are hard to pass.
    static constexpr int64_t hardDifficulty = 70;

    Verdict verdict = Verdict::watch;
    KeywordTrend trend;
    std::string reason;

    bool operator==(const KeywordAdvice&) const = default;

    // "keep", "replace", "try", "watch".
    static std::string verdictText(Verdict verdict);
    // None for any other word.
    static std::optional<Verdict> verdictFromText(std::string_view text);
    static nlohmann::json verdictToJSON(Verdict verdict);
    // Throws LumoError::badData for anything but one of the four words.
    static Verdict verdictFromJSON(const nlohmann::json& json);

    // The advice for checks given newest first. `usesWords` tells whether the country's listing
    // already uses the term; none when no listing is known.
    static KeywordAdvice make(const std::vector<KeywordCheck>& checks, int64_t popularity,
                              std::optional<bool> usesWords);

    // One exchange in the country's keyword field: the least searched failing term that really sits
    // there, against the most searched promising term the listing does not use yet and that fits.
    // `advice` is keyed by keyword id.
    static std::optional<CountryKeywordSuggestion> swap(const std::vector<KeywordStatus>& statuses,
                                                        const std::map<int64_t, KeywordAdvice>& advice,
                                                        const std::optional<ListingText>& listing);
};

} // namespace lumo
