#pragma once

#include "app/model/Tone.h"
#include "app/model/review/ReviewTexts.h"
#include "store/TrendPoint.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

struct RankImpact;
struct Release;

// One measured number of a release as a tile shows it: the number after the update, its change,
// the value before and, when there are two to compare, a pair of before/after bars.
struct MetricTileFace {
    struct Bars {
        double before = 0;
        double after = 0;
        bool perDay = true; // written as per-day figures, else as whole numbers

        bool operator==(const Bars&) const = default;
    };

    std::string label;
    std::string info;
    std::string value;
    std::string unit;
    std::optional<ReviewTexts::ChangeLabel> change;
    bool early = false;
    std::string was;
    std::optional<std::string> note;
    std::optional<Bars> bars;

    bool operator==(const MetricTileFace&) const = default;

    // The colour of the change: muted while early.
    ColorToken changeColor() const;
    // Early or without a change, the bars take no tone.
    Tone barsTone() const;
    // "was 3 · too few to judge".
    std::string wasLine() const;
};

// The sparkline of the ranks tile: one value per check day, which days were before the release, and
// where the live mark stands.
struct ImpactSparkPoints {
    enum class Kind { before, after };
    struct Point {
        double value = 0;
        Kind kind = Kind::before;
        std::string day; // "yyyy-MM-dd", in UTC

        bool operator==(const Point&) const = default;
    };

    std::vector<Point> points;
    std::optional<std::size_t> liveIndex; // the first point on or after the live day

    bool operator==(const ImpactSparkPoints&) const = default;

    // None with fewer than two days or no day with a keyword in the top 10. Check days are local
    // days, so the release is compared by the start of its local day.
    static std::optional<ImpactSparkPoints> of(const std::vector<TrendPoint>& trend, double liveDayStart);
    // The mean of a kind's values; none without one.
    std::optional<double> mean(Kind kind) const;
    // The first and last index of a kind, only when they differ.
    std::optional<std::pair<std::size_t, std::size_t>> span(Kind kind) const;
};

// What the keyword-ranks tile shows of a release's rank moves.
struct RanksTileFace {
    enum class Body { noMoves, notFound, counts };

    Body body = Body::noMoves;
    std::string headline; // "—" or "Not found"; empty for counts
    std::string caption;  // under the headline
    int64_t higher = 0;
    int64_t lower = 0;
    int64_t steady = 0;
    int64_t unranked = 0;
    std::string secondaryCounts; // "4 steady · 2 not in the top 200"
    std::string top10;           // "Top 10: 4", or "None in the top 10 · 5 days in"
    Tone top10Tone = Tone::none;
    std::string top10Was; // "was 3 · 5 days in"; empty without top-10 keywords

    bool operator==(const RanksTileFace&) const = default;

    static RanksTileFace of(const RankImpact& ranks, const std::string& version);
};

} // namespace lumo
