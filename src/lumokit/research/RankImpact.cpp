#include "research/RankImpact.h"

#include "base/LocalCalendar.h"
#include "base/NumberText.h"

#include <algorithm>
#include <cmath>

namespace lumo {

namespace {

using Move = RankImpact::Move;

// The newest check in [from, to); the first in list order among equal times.
const KeywordCheck* newestBetween(const std::vector<KeywordCheck>& checks, double from, double to) {
    const KeywordCheck* newest = nullptr;
    for (const KeywordCheck& check : checks) {
        if (check.checkedAt < from || check.checkedAt >= to) continue;
        if (!newest || check.checkedAt > newest->checkedAt) newest = &check;
    }
    return newest;
}

template <typename Test> std::vector<Move> movesWhere(const std::vector<Move>& moves, Test test) {
    std::vector<Move> kept;
    std::copy_if(moves.begin(), moves.end(), std::back_inserter(kept), test);
    return kept;
}

template <typename Test> int64_t countWhere(const std::vector<Move>& moves, Test test) {
    return std::count_if(moves.begin(), moves.end(), test);
}

std::vector<Move> firstOrdered(std::vector<Move> moves, std::size_t count, bool highestGainFirst) {
    std::stable_sort(moves.begin(), moves.end(), [&](const Move& a, const Move& b) {
        if (a.gain() != b.gain()) return highestGainFirst ? a.gain() > b.gain() : a.gain() < b.gain();
        return a.popularity > b.popularity;
    });
    if (moves.size() > count) moves.resize(count);
    return moves;
}

std::vector<Move> joined(std::vector<Move> first, const std::vector<Move>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

} // namespace

Move::Kind Move::kind() const {
    if (!before) return after ? Move::Kind::newlyRanked : Move::Kind::unranked;
    if (!after) return Move::Kind::lost;
    if (*before - *after > 1) return Move::Kind::up;
    if (*after - *before > 1) return Move::Kind::down;
    return Move::Kind::steady;
}

int64_t Move::gain() const {
    if (!before) return after ? 50 : 0;
    if (!after) return -50;
    return *before - *after;
}

RankImpact RankImpact::measure(const Release& release, const std::vector<KeywordStatus>& statuses,
                               double now) {
    const LocalCalendar calendar;
    const double liveDay = calendar.startOfDay(release.liveAt);
    const double dayAfter = calendar.startOfNextDay(release.liveAt);
    const double pastTomorrow = calendar.endOfTomorrow(now);
    RankImpact impact{release.version, release.liveAt, std::nullopt, std::nullopt, {}, 0};
    for (const KeywordStatus& status : statuses) {
        if (!status.keyword.active) continue;
        const KeywordCheck* before = newestBetween(status.recent, -INFINITY, std::min(liveDay, pastTomorrow));
        const KeywordCheck* after = newestBetween(status.recent, dayAfter, pastTomorrow);
        if (!before || !after) {
            ++impact.unmeasured;
            continue;
        }
        impact.beforeChecked = std::max(impact.beforeChecked.value_or(before->checkedAt), before->checkedAt);
        impact.afterChecked = std::max(impact.afterChecked.value_or(after->checkedAt), after->checkedAt);
        const TrackedKeyword& keyword = status.keyword;
        impact.moves.push_back(Move{keyword.id, keyword.term, keyword.idea, keyword.meaning, keyword.country,
                                    status.popularity(), before->rank, after->rank});
    }
    return impact;
}

std::vector<Move> RankImpact::ups() const {
    return movesWhere(moves, [](const Move& move) { return move.kind() == Move::Kind::up; });
}
std::vector<Move> RankImpact::downs() const {
    return movesWhere(moves, [](const Move& move) { return move.kind() == Move::Kind::down; });
}
std::vector<Move> RankImpact::steady() const {
    return movesWhere(moves, [](const Move& move) { return move.kind() == Move::Kind::steady; });
}
std::vector<Move> RankImpact::newlyRanked() const {
    return movesWhere(moves, [](const Move& move) { return move.kind() == Move::Kind::newlyRanked; });
}
std::vector<Move> RankImpact::lost() const {
    return movesWhere(moves, [](const Move& move) { return move.kind() == Move::Kind::lost; });
}

int64_t RankImpact::rankedBefore() const {
    return countWhere(moves, [](const Move& move) { return move.before.has_value(); });
}
int64_t RankImpact::rankedAfter() const {
    return countWhere(moves, [](const Move& move) { return move.after.has_value(); });
}
int64_t RankImpact::top10Before() const {
    return countWhere(moves, [](const Move& move) { return move.before && *move.before <= 10; });
}
int64_t RankImpact::top10After() const {
    return countWhere(moves, [](const Move& move) { return move.after && *move.after <= 10; });
}

std::optional<int64_t> RankImpact::daysAfter() const {
    if (!afterChecked) return std::nullopt;
    return static_cast<int64_t>(std::floor((*afterChecked - liveAt) / 86'400));
}

std::vector<Move> RankImpact::topGains(std::size_t count) const {
    return firstOrdered(joined(ups(), newlyRanked()), count, true);
}

std::vector<Move> RankImpact::topDrops(std::size_t count) const {
    return firstOrdered(joined(downs(), lost()), count, false);
}

std::string RankImpact::summary() const {
    if (rankedBefore() == 0 && rankedAfter() == 0)
        return "None of the " + NumberText::integer(static_cast<int64_t>(moves.size())) +
               " keywords Lumo tracks reached the top 200 search results, before or since " + version + ".";
    const auto gained = static_cast<int64_t>(ups().size() + newlyRanked().size());
    const auto fell = static_cast<int64_t>(downs().size() + lost().size());
    if (gained == 0 && fell == 0) return "Keyword ranks held steady since " + version + ".";
    std::string text = "Since " + version + ", " + NumberText::integer(gained) + " keyword" +
                       (gained == 1 ? "" : "s") + " rank higher and " + NumberText::integer(fell) + " lower";
    if (top10Before() + top10After() > 0)
        text += "; " + NumberText::integer(top10After()) + " in the top 10 (was " +
                NumberText::integer(top10Before()) + ")";
    return text + ".";
}

} // namespace lumo
