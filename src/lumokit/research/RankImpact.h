#pragma once

#include "store/KeywordStatus.h"
#include "store/Release.h"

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
        enum class Kind { up, down, steady, newlyRanked, lost, unranked };

        int64_t keywordID = 0;
        std::string term;
        std::string idea;
        std::optional<std::string> meaning;
        std::string country;
        int64_t popularity = 0;        // Apple Ads when known, else the latest check's, else 0
        std::optional<int64_t> before; // none when the app was not ranked in the "before" check
        std::optional<int64_t> after;  // none when the app was not ranked in the "after" check

        bool operator==(const Move&) const = default;

        // A move of one place counts as steady.
        Kind kind() const;
        // Places climbed (negative: fallen); entering the results counts as 50, leaving as -50.
        int64_t gain() const;
    };

    std::string version;
    double liveAt = 0;                   // seconds since 1970
    std::optional<double> beforeChecked; // the newest "before" check of the measured keywords
    std::optional<double> afterChecked;  // the newest "after" check of the measured keywords
    std::vector<Move> moves;             // in the order of the statuses measured
    int64_t unmeasured = 0;              // active keywords lacking a "before" or an "after" check

    bool operator==(const RankImpact&) const = default;

    // Checks during the live day itself count neither as before nor as after, and neither do checks
    // dated after tomorrow (a clock or a sync gone wrong), which would otherwise stand as the newest.
    // Days are those of the machine's time zone; `now` is the current time.
    static RankImpact measure(const Release& release, const std::vector<KeywordStatus>& statuses, double now);

    std::vector<Move> ups() const;
    std::vector<Move> downs() const;
    std::vector<Move> steady() const;
    std::vector<Move> newlyRanked() const;
    std::vector<Move> lost() const;
    int64_t rankedBefore() const;
    int64_t rankedAfter() const;
    int64_t top10Before() const;
    int64_t top10After() const;
    // Whole days from the release to the newest "after" check; none without one.
    std::optional<int64_t> daysAfter() const;
    // The biggest climbs (new entries as 50 places) first, then the more popular; at most `count`.
    std::vector<Move> topGains(std::size_t count) const;
    // The biggest falls (lost entries as 50 places) first, then the more popular; at most `count`.
    std::vector<Move> topDrops(std::size_t count) const;
    // One sentence for the owner.
    std::string summary() const;
};

} // namespace lumo
