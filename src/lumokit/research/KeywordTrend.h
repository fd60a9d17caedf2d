#pragma once

#include "store/KeywordCheck.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lumo {

// How one keyword moved over its recent checks. "Ranked" means the app was among the results.
struct KeywordTrend {
    enum class Kind {
        tooEarly,  // checks: fewer than two checks
        new_,      // rank: ranked now, not at the previous check
        lost,      // rank: not ranked now; rank is the previous one
        improving, // rank, by: at least 2 places better
        slipping,  // rank, by: at least 2 places worse (by is positive)
        steady,    // rank, checks, weeks: within 1 place; checks and weeks of the steady run
        notRanked, // checks, weeks: not ranked at the last two checks; the unranked run
    };

    Kind kind = Kind::tooEarly;
    // Only the values of the kind are set; the others stay 0, so equal trends compare equal.
    int64_t rank = 0;
    int64_t by = 0;
    int64_t checks = 0;
    int64_t weeks = 0;

    bool operator==(const KeywordTrend&) const = default;

    static KeywordTrend tooEarly(int64_t checks) { return {Kind::tooEarly, 0, 0, checks, 0}; }
    static KeywordTrend newlyRanked(int64_t rank) { return {Kind::new_, rank, 0, 0, 0}; }
    static KeywordTrend lost(int64_t rank) { return {Kind::lost, rank, 0, 0, 0}; }
    static KeywordTrend improving(int64_t rank, int64_t by) { return {Kind::improving, rank, by, 0, 0}; }
    static KeywordTrend slipping(int64_t rank, int64_t by) { return {Kind::slipping, rank, by, 0, 0}; }
    static KeywordTrend steady(int64_t rank, int64_t checks, int64_t weeks) {
        return {Kind::steady, rank, 0, checks, weeks};
    }
    static KeywordTrend notRanked(int64_t checks, int64_t weeks) {
        return {Kind::notRanked, 0, 0, checks, weeks};
    }

    // The trend of the checks, newest first.
    static KeywordTrend of(const std::vector<KeywordCheck>& checks);
    // Whole weeks from the older check to the newer one, rounded toward minus infinity.
    static int64_t weeksBetween(const KeywordCheck& older, const KeywordCheck& newer);

    // The short label for tables ("up 3 places", "steady 2 weeks").
    std::string text() const;
};

} // namespace lumo
