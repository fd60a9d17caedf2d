#include "impact/CountryReview.h"

#include "base/NumberText.h"
#include "base/Text.h"
#include "impact/VisibilityImpact.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <map>

namespace lumo {

namespace {

using Move = RankImpact::Move;
using Trend = CountryReview::Trend;

// Rank moves that clear this many places count as gains or drops.
constexpr int64_t moveThreshold = 2;
// The delta of a keyword that entered or left the results.
constexpr int64_t enteredOrLeftDelta = 50;

// Positive when the keyword climbed.
int64_t delta(const Move& move) {
    if (!move.before) return move.after ? enteredOrLeftDelta : 0;
    if (!move.after) return -enteredOrLeftDelta;
    return *move.before - *move.after;
}

bool isGain(const Move& move) {
    return move.after && (!move.before || *move.before - *move.after >= moveThreshold);
}

bool isDrop(const Move& move) {
    return move.before && (!move.after || *move.after - *move.before >= moveThreshold);
}

bool isMeasured(const Move& move) {
    return move.before || move.after;
}

std::optional<CountryReview::Change> scaledChange(double before, double after, double scale) {
    return CountryReview::change(std::llround(before * scale), std::llround(after * scale));
}

bool hasFigures(const std::optional<CountryReview::Change>& change) {
    return change && (change->before != 0 || change->after != 0);
}

double unscaledSum(const CountryVisibility& entry) {
    return entry.before.impressions + entry.before.pageViews + entry.before.firstDownloads +
           entry.after.impressions + entry.after.pageViews + entry.after.firstDownloads;
}

std::vector<Move> ordered(const std::vector<Move>& moves, bool (*keep)(const Move&), bool climbFirst) {
    std::vector<Move> kept;
    std::copy_if(moves.begin(), moves.end(), std::back_inserter(kept), keep);
    std::stable_sort(kept.begin(), kept.end(), [climbFirst](const Move& a, const Move& b) {
        if (delta(a) != delta(b)) return climbFirst ? delta(a) > delta(b) : delta(a) < delta(b);
        return a.popularity > b.popularity;
    });
    return kept;
}

std::optional<CountryReview> row(const std::string& code, const CountryVisibility* entry,
                                 const std::vector<Move>& moves,
                                 const std::optional<VisibilityImpact>& visibility, double scale) {
    CountryReview review;
    review.code = code;
    if (entry && entry->discoveryComparable) {
        review.seen = scaledChange(entry->before.impressions, entry->after.impressions, scale);
        review.opened = scaledChange(entry->before.pageViews, entry->after.pageViews, scale);
    }
    if (entry && entry->downloadsComparable) {
        const auto days = static_cast<double>(visibility->downloadDays.value_or(visibility->days));
        review.downloads = scaledChange(entry->before.firstDownloads, entry->after.firstDownloads, days);
    }
    review.hasRanks = std::any_of(moves.begin(), moves.end(), isMeasured);
    const bool exists = hasFigures(review.seen) || hasFigures(review.opened) ||
                        hasFigures(review.downloads) || (entry && unscaledSum(*entry) > 0) || review.hasRanks;
    if (!exists) return std::nullopt;
    review.gains = ordered(moves, isGain, true);
    review.drops = ordered(moves, isDrop, false);
    review.up = static_cast<int64_t>(review.gains.size());
    review.down = static_cast<int64_t>(review.drops.size());
    if (entry) review.changed = entry->affected.value_or(entry->newLanguage);
    return review;
}

const char* symbol(Trend trend) {
    switch (trend) {
    case Trend::up:
        return "▲";
    case Trend::down:
        return "▼";
    case Trend::same:
        return "●";
    }
    return "";
}

struct Region {
    const char* title;
    std::vector<std::string_view> codes;
};

const std::vector<Region>& regions() {
    static const std::vector<Region> table = {
        {"Europe", {"GB", "IE", "FR", "DE", "AT", "CH", "BE", "NL", "LU", "IT", "ES", "PT",
                    "SE", "DK", "NO", "FI", "IS", "PL", "CZ", "SK", "HU", "RO", "BG", "GR",
                    "HR", "SI", "EE", "LV", "LT", "UA", "RS", "CY", "MT", "TR"}},
        {"Americas",
         {"US", "CA", "MX", "BR", "AR", "CL", "CO", "PE", "EC", "UY", "VE", "GT", "CR", "PA", "DO", "BO",
          "PY"}},
        {"Asia-Pacific",
         {"AU", "NZ", "JP", "KR", "CN", "TW", "HK", "SG", "MY", "TH", "VN", "ID", "PH", "IN", "PK", "BD",
          "LK", "MO"}},
    };
    return table;
}

} // namespace

std::optional<CountryReview::Trend> CountryReview::rankTrend() const {
    if (!hasRanks) return std::nullopt;
    if (netMoves() >= moveThreshold) return Trend::up;
    if (netMoves() <= -moveThreshold) return Trend::down;
    return Trend::same;
}

CountryReview::Change CountryReview::change(int64_t before, int64_t after) {
    Change change{before, after, "", Trend::same, before < Change::smallBelow};
    if (!change.small) {
        const int64_t percent =
            std::llround(static_cast<double>(after - before) / static_cast<double>(before) * 100.0);
        change.trend = percent >= 4 ? Trend::up : percent <= -4 ? Trend::down : Trend::same;
        change.label =
            std::string(symbol(change.trend)) + " " + NumberText::integer(std::llabs(percent)) + "%";
        return change;
    }
    if (after - before >= 5 && after >= 2 * before)
        change.trend = Trend::up;
    else if (before - after >= 5 && before >= 2 * after)
        change.trend = Trend::down;
    change.label = NumberText::integer(before) + " → " + NumberText::integer(after);
    return change;
}

std::vector<CountryReview> CountryReview::rows(const std::optional<VisibilityImpact>& visibility,
                                               const RankImpact& impact) {
    const double scale = visibility ? static_cast<double>(std::max<int64_t>(visibility->days, 1)) : 1.0;
    std::map<std::string, const CountryVisibility*> entries;
    if (visibility)
        for (const CountryVisibility& entry : visibility->countries)
            entries[Text::uppercased(entry.territory)] = &entry;
    std::map<std::string, std::vector<Move>> movesByCode;
    for (const Move& move : impact.moves)
        movesByCode[Text::uppercased(move.country)].push_back(move);

    std::vector<std::string> codes;
    for (const auto& [code, entry] : entries)
        codes.push_back(code);
    for (const auto& [code, moves] : movesByCode)
        if (!entries.contains(code)) codes.push_back(code);

    static const std::vector<Move> noMoves;
    std::vector<CountryReview> reviews;
    for (const std::string& code : codes) {
        const auto entry = entries.find(code);
        const auto moves = movesByCode.find(code);
        if (auto review = row(code, entry == entries.end() ? nullptr : entry->second,
                              moves == movesByCode.end() ? noMoves : moves->second, visibility, scale))
            reviews.push_back(std::move(*review));
    }
    const auto seenAfter = [](const CountryReview& review) { return review.seen ? review.seen->after : 0; };
    std::stable_sort(reviews.begin(), reviews.end(), [&](const CountryReview& a, const CountryReview& b) {
        if (seenAfter(a) != seenAfter(b)) return seenAfter(a) > seenAfter(b);
        return b.code < a.code;
    });
    return reviews;
}

std::optional<CountryReview::SharedFall> CountryReview::sharedFalls(const RankImpact& impact) {
    std::vector<std::pair<std::string, std::vector<Move>>> groups;
    for (const Move& move : impact.moves) {
        if (!move.before) continue;
        const std::string key = Text::lowercased(move.term);
        auto group =
            std::find_if(groups.begin(), groups.end(), [&](const auto& each) { return each.first == key; });
        if (group == groups.end()) group = groups.insert(groups.end(), {key, {}});
        group->second.push_back(move);
    }
    std::optional<SharedFall> best;
    for (const auto& [key, moves] : groups) {
        std::vector<Move> drops;
        std::copy_if(moves.begin(), moves.end(), std::back_inserter(drops), isDrop);
        std::stable_sort(drops.begin(), drops.end(),
                         [](const Move& a, const Move& b) { return delta(a) < delta(b); });
        const auto fell = static_cast<int64_t>(drops.size());
        const auto ranked = static_cast<int64_t>(moves.size());
        // At least 3 countries, and 60% or more of those where it ranked.
        if (fell < 3 || fell * 5 < ranked * 3) continue;
        if (best && (fell < best->fell || (fell == best->fell && ranked <= best->ranked))) continue;
        SharedFall candidate{moves.front().term, fell, ranked, {}};
        for (std::size_t i = 0; i < drops.size() && i < 3; ++i)
            candidate.worst.push_back({Text::uppercased(drops[i].country), *drops[i].before, drops[i].after});
        best = std::move(candidate);
    }
    return best;
}

std::string CountryReview::region(std::string_view code) {
    const std::string upper = Text::uppercased(code);
    for (const Region& region : regions())
        if (std::find(region.codes.begin(), region.codes.end(), upper) != region.codes.end())
            return region.title;
    return "Other";
}

const std::vector<std::string>& CountryReview::regionOrder() {
    static const std::vector<std::string> order = {"Europe", "Americas", "Asia-Pacific", "Other"};
    return order;
}

} // namespace lumo
