#pragma once

#include "research/KeywordAdvice.h"
#include "store/KeywordStatus.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace lumo {

// What an agent may change in one country's keywords: the tracked keywords there grouped by their
// advice, each group in the order the plan board shows it.
struct WordPlan {
    struct Entry {
        const KeywordStatus* status = nullptr;
        const KeywordAdvice* advice = nullptr;
    };
    using Group = std::vector<Entry>;

    // Active keywords of exactly `country` that have advice; pointers stay valid while the
    // statuses and advice they came from are unchanged.
    WordPlan(const std::vector<KeywordStatus>& statuses, const std::map<int64_t, KeywordAdvice>& advice,
             const std::string& country);

    Group keep;     // best rank first, unranked last
    Group replace;  // least searched first
    Group watch;    // most searched first
    Group tryWords; // most searched first

    bool empty() const { return keep.empty() && replace.empty() && watch.empty() && tryWords.empty(); }

    static constexpr size_t shownChips = 16;
    // Columns stand side by side from this width of their area.
    static constexpr double sideBySideWidth = 860;

    // The latest rank, else 999.
    static int64_t rankKey(const KeywordStatus& status);
    // "#12", or "—" without a rank at the latest check.
    static std::string chipRank(const KeywordStatus& status);
    static std::string title(const std::string& country);
    static std::string explanation(bool anyToReplace);
    // "and 3 more" under a column cut to its first chips; empty when all are shown.
    static std::string moreText(size_t entries);
};

} // namespace lumo
