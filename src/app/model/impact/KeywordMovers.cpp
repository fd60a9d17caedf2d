/*
 * Turns a release's rank moves into the two short columns of rows for climbs and falls.
 * KeywordMovers::of takes the largest gains and drops from RankImpact, limited by perColumn, and
 * rowOf() writes each one's ranks, change and tone. If both columns come out empty, a sentence
 * takes their place.
 */
#include "app/model/impact/KeywordMovers.h"

#include "app/model/RankText.h"
#include "base/Text.h"
#include "research/RankImpact.h"

namespace lumo {
namespace {

KeywordMovers::Row rowOf(const RankImpact::Move& move) {
    KeywordMovers::Row row;
    row.country = move.country;
    row.idea = move.idea;
    if (Text::lowercased(move.term) != Text::lowercased(move.idea)) row.term = move.term;
    row.ranks = RankText::of(move.before) + " → " + RankText::of(move.after);
    switch (move.kind()) {
    case RankImpact::Move::Kind::lost:
        row.change = "lost", row.tone = Tone::bad;
        break;
    case RankImpact::Move::Kind::newlyRanked:
        row.change = "new", row.tone = Tone::good;
        break;
    default:
        // A smaller rank is better, so the climb is before minus after: #12 to #5 gives 7 and
        // "▲7", while #5 to #8 gives -3, negated to read "▼3".
        const int64_t climb = move.before && move.after ? *move.before - *move.after : 0;
        if (climb > 0)
            row.change = "▲" + std::to_string(climb), row.tone = Tone::good;
        else
            row.change = "▼" + std::to_string(-climb), row.tone = Tone::bad;
    }
    return row;
}

std::vector<KeywordMovers::Row> rowsOf(const std::vector<RankImpact::Move>& moves) {
    std::vector<KeywordMovers::Row> rows;
    rows.reserve(moves.size());
    for (const auto& move : moves)
        rows.push_back(rowOf(move));
    return rows;
}

} // namespace

KeywordMovers KeywordMovers::of(const RankImpact& ranks) {
    KeywordMovers movers;
    movers.title = "Keywords that moved most since " + ranks.version;
    movers.climbed = rowsOf(ranks.topGains(perColumn));
    movers.slipped = rowsOf(ranks.topDrops(perColumn));
    // No moves at all means there is nothing measured yet, which needs a different sentence from
    // moves that produced no gains or drops.
    if (movers.climbed.empty() && movers.slipped.empty())
        movers.sentence = ranks.moves.empty() ? "Ranks show after Lumo's first weekly check since the update."
                                              : ranks.summary();
    return movers;
}

} // namespace lumo
