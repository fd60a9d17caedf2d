#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// How the app's keyword ranks moved around one release: each measured keyword's rank in the newest
// check before the live day against the newest check from the day after on. Never stored.
struct RankImpact {
    // One tracked keyword in one country around the release. A lower rank is a better place.
    struct Move {
        int64_t keywordID = 0;
        std::string term;
        std::string idea;
        std::optional<std::string> meaning;
        std::string country;
        int64_t popularity = 0;        // Apple Ads when known, else the latest check's, else 0
        std::optional<int64_t> before; // none when the app was not ranked in the "before" check
        std::optional<int64_t> after;  // none when the app was not ranked in the "after" check

        bool operator==(const Move&) const = default;
    };

    std::string version;
    double liveAt = 0;                   // seconds since 1970
    std::optional<double> beforeChecked; // the newest "before" check of the measured keywords
    std::optional<double> afterChecked;  // the newest "after" check of the measured keywords
    std::vector<Move> moves;             // in the order of the statuses measured
    int64_t unmeasured = 0;              // active keywords lacking a "before" or an "after" check

    bool operator==(const RankImpact&) const = default;
};

} // namespace lumo
