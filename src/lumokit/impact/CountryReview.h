#pragma once

#include "research/RankImpact.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

struct VisibilityImpact;

// One country before and after a release: impressions, page views and first downloads from the
// release's visibility analysis, and the keywords that gained and lost rank.
struct CountryReview {
    enum class Trend { up, down, same };

    // One before/after figure with its display label.
    struct Change {
        // Below this, a figure is shown as two counts rather than a percentage.
        static constexpr int64_t smallBelow = 20;

        int64_t before = 0;
        int64_t after = 0;
        std::string label; // "▲ 5%", "● 3%", "3 → 9"
        Trend trend = Trend::same;
        bool small = false;

        bool operator==(const Change&) const = default;
    };

    // A keyword that fell in many countries at once.
    struct SharedFall {
        struct Country {
            std::string code; // upper case
            int64_t before = 0;
            std::optional<int64_t> after;

            bool operator==(const Country&) const = default;
        };

        std::string term;           // as spelled in the first move of its group
        int64_t fell = 0;           // countries where it dropped
        int64_t ranked = 0;         // countries where it had a before rank
        std::vector<Country> worst; // up to three drops, largest first

        bool operator==(const SharedFall&) const = default;
    };

    std::string code;             // upper case
    std::optional<bool> changed;  // the analysis' verdict, else its new-language flag; none without an entry
    std::optional<Change> seen;   // impressions
    std::optional<Change> opened; // product page views
    std::optional<Change> downloads; // first downloads
    int64_t up = 0;
    int64_t down = 0;
    std::vector<RankImpact::Move> gains; // biggest climb first
    std::vector<RankImpact::Move> drops; // biggest fall first
    bool hasRanks = false;               // some move of the country has a before or an after rank

    bool operator==(const CountryReview&) const = default;

    int64_t netMoves() const { return up - down; }
    // None without ranks; up or down for a net of two moves or more.
    std::optional<Trend> rankTrend() const;

    static Change change(int64_t before, int64_t after);
    // One row per country with figures or measured ranks, most impressions after first.
    static std::vector<CountryReview> rows(const std::optional<VisibilityImpact>& visibility,
                                           const RankImpact& impact);
    // The keyword that fell in at least 3 countries and in 60% of those where it ranked, if any.
    static std::optional<SharedFall> sharedFalls(const RankImpact& impact);
    // "Europe", "Americas", "Asia-Pacific" or "Other".
    static std::string region(std::string_view code);
    static const std::vector<std::string>& regionOrder();
};

} // namespace lumo
