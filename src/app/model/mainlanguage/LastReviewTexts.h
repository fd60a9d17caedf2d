#pragma once

#include "research/RankImpact.h"

#include <cstdint>
#include <optional>
#include <string>

namespace lumo {

// What the last release's review asks of the next listing, worked out from its rank moves.
struct LastReviewTexts {
    LastReviewTexts() = delete;

    // Home-country keywords in the top 50 after the release that neither fell nor dropped out.
    static int64_t keptCount(const RankImpact& impact, const std::string& homeCountry);
    // "Win back “timer” and keep the 3 keywords ranking in the top 50 in Germany." and its kin.
    static std::string headline(const std::optional<std::string>& widestFall, int64_t kept,
                                const std::string& homeCountry);
    // "From the 2.1 review" (shown in capitals).
    static std::string caption(const std::string& version);
};

} // namespace lumo
