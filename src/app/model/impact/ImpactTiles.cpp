/*
 * Works out what the impact tiles show, apart from any drawing. MetricTileFace derives its colour,
 * bar tone and second line from fields already filled in. ImpactSparkPoints::of sorts the trend
 * days into before and after the release, and mean() and span() then read those points by kind.
 * RanksTileFace::of settles on one of three bodies and fills the counts and top-10 lines only when
 * some keyword was ranked.
 */
#include "app/model/impact/ImpactTiles.h"

#include "base/UTCDays.h"
#include "research/RankImpact.h"

#include <algorithm>
#include <cstdlib>

namespace lumo {
namespace {

// The smallest change in the number of top-10 keywords that takes a tone: 3 to 4 stays neutral, 3
// to 5 is good and 5 to 3 is bad.
constexpr int64_t clearTop10Move = 2;

std::string daysInSuffix(const std::optional<int64_t>& daysIn) {
    return daysIn ? " · " + std::to_string(*daysIn) + " days in" : std::string();
}

} // namespace

ColorToken MetricTileFace::changeColor() const {
    if (!change || early) return ColorToken::secondaryText;
    return toneTextColor(change->tone, ColorToken::secondaryText);
}

Tone MetricTileFace::barsTone() const {
    return early || !change ? Tone::none : change->tone;
}

std::string MetricTileFace::wasLine() const {
    return note ? was + " · " + *note : was;
}

std::optional<ImpactSparkPoints> ImpactSparkPoints::of(const std::vector<TrendPoint>& trend,
                                                       double liveDayStart) {
    const bool anyTop10 =
        std::any_of(trend.begin(), trend.end(), [](const TrendPoint& point) { return point.top10 > 0; });
    if (trend.size() < 2 || !anyTop10) return std::nullopt;
    ImpactSparkPoints spark;
    for (const auto& point : trend) {
        const bool before = point.day < liveDayStart;
        // The size before push_back is the index this point is about to get. Only the first such
        // day sets it, so the trend must be in day order, and it stays empty when every day lies
        // before the release.
        if (!before && !spark.liveIndex) spark.liveIndex = spark.points.size();
        spark.points.push_back({static_cast<double>(point.top10), before ? Kind::before : Kind::after,
                                UTCDays::format(point.day)});
    }
    return spark;
}

std::optional<double> ImpactSparkPoints::mean(Kind kind) const {
    double sum = 0;
    std::size_t count = 0;
    for (const auto& point : points)
        if (point.kind == kind) {
            sum += point.value;
            ++count;
        }
    if (count == 0) return std::nullopt;
    return sum / static_cast<double>(count);
}

std::optional<std::pair<std::size_t, std::size_t>> ImpactSparkPoints::span(Kind kind) const {
    std::optional<std::size_t> first, last;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (points[i].kind == kind) {
            if (!first) first = i;
            last = i;
        }
    // A single point has no width to span. With kinds before, before, after, the before span is 0
    // to 1 and the after span is none. Points of one kind are taken to stand together, as only the
    // ends are returned.
    if (!first || *first == *last) return std::nullopt;
    return std::pair{*first, *last};
}

RanksTileFace RanksTileFace::of(const RankImpact& ranks, const std::string& version) {
    RanksTileFace face;
    if (ranks.moves.empty()) {
        face.headline = "—";
        face.caption = "Needs a weekly check after " + version + " went live";
        return face;
    }
    // Both sides are added, so a keyword ranked only before the release still leads to the counts,
    // where its loss can show.
    if (ranks.rankedBefore() + ranks.rankedAfter() == 0) {
        face.body = Body::notFound;
        face.headline = "Not found";
        face.caption = "in the top 200 for any of " + std::to_string(ranks.moves.size()) + " keywords";
        return face;
    }
    face.body = Body::counts;
    // Entering the ranks counts as higher and dropping out as lower, so these two totals include
    // moves that have no rank on one side.
    for (const auto& move : ranks.moves) {
        switch (move.kind()) {
        case RankImpact::Move::Kind::up:
        case RankImpact::Move::Kind::newlyRanked:
            ++face.higher;
            break;
        case RankImpact::Move::Kind::down:
        case RankImpact::Move::Kind::lost:
            ++face.lower;
            break;
        case RankImpact::Move::Kind::steady:
            ++face.steady;
            break;
        case RankImpact::Move::Kind::unranked:
            ++face.unranked;
            break;
        }
    }
    std::vector<std::string> parts;
    if (face.steady > 0) parts.push_back(std::to_string(face.steady) + " steady");
    if (face.unranked > 0) parts.push_back(std::to_string(face.unranked) + " not in the top 200");
    for (const auto& part : parts)
        face.secondaryCounts += (face.secondaryCounts.empty() ? "" : " · ") + part;

    const int64_t before = ranks.top10Before();
    const int64_t after = ranks.top10After();
    const std::string suffix = daysInSuffix(ranks.daysAfter());
    // The count line appears if either side had a top-10 keyword: 3 before and 0 after reads "Top
    // 10: 0" with "was 3" and a bad tone. Only when both are zero does the other text apply, and
    // it carries the days suffix itself because top10Was stays empty.
    if (before + after >= 1) {
        face.top10 = "Top 10: " + std::to_string(after);
        const int64_t delta = after - before;
        face.top10Tone = std::llabs(delta) < clearTop10Move ? Tone::none : delta > 0 ? Tone::good : Tone::bad;
        face.top10Was = "was " + std::to_string(before) + suffix;
    } else {
        face.top10 = "None in the top 10" + suffix;
    }
    return face;
}

} // namespace lumo
