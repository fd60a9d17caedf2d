/*
 * Turns one country's review row into ready values for a tile: texts, tones, bars and border. `of`
 * builds the same four lines for any metric, and the metric decides only which line is emphasised
 * and which change feeds the bars. Line and bar tones come from each figure's own trend, while the
 * border uses the tone the caller passes in.
 */
#include "app/model/review/CountryTileFace.h"

#include "app/model/review/ReviewTexts.h"
#include "app/model/review/TrendTone.h"
#include "impact/CountryReview.h"

namespace lumo {
namespace {

// Hands back a reference, so the empty case needs a static object that outlives the call. Ranks
// have no before/after pair here, so a tile on that metric gets no bars.
const std::optional<CountryReview::Change>& changeFor(const CountryReview& row, ReviewMetric metric) {
    static const std::optional<CountryReview::Change> none;
    switch (metric) {
    case ReviewMetric::seen:
        return row.seen;
    case ReviewMetric::opened:
        return row.opened;
    case ReviewMetric::downloads:
        return row.downloads;
    case ReviewMetric::ranks:
        return none;
    }
    return none;
}

CountryTileFace::Line changeLine(const char* label, const std::optional<CountryReview::Change>& change) {
    if (!change) return {label, "—", Tone::none, false};
    return {label, change->label, toneOfTrend(change->trend), false};
}

CountryTileFace::Line ranksLine(const CountryReview& row) {
    return {"Ranks", CountryTileFace::netRanksText(row), toneOfTrend(row.rankTrend()), false};
}

} // namespace

CountryTileFace::Border CountryTileFace::borderOf(Tone tone, bool unchanged, bool selected) {
    if (selected) return {2, ColorToken::text, 1, false};
    if (tone == Tone::none) return {1, ColorToken::border, 1, unchanged};
    return {1, toneColor(tone, ColorToken::border), 0.7, unchanged};
}

std::string CountryTileFace::netRanksText(const CountryReview& row) {
    if (!row.hasRanks) return "—";
    // `to_string` writes the minus itself, so only a positive net needs a sign: 3 gives "+3 net",
    // 0 gives "0 net".
    const int64_t net = row.netMoves();
    return (net > 0 ? "+" : "") + std::to_string(net) + " net";
}

CountryTileFace CountryTileFace::of(const CountryReview& row, ReviewMetric metric, Tone tone, bool selected) {
    CountryTileFace face;
    face.code = row.code;
    face.name = ReviewTexts::countryDisplayName(row.code);
    // A change of 0 → 0 leaves the bars out, while 0 → 3 keeps them.
    if (const auto& change = changeFor(row, metric); change && (change->before > 0 || change->after > 0))
        face.bars = Bars{static_cast<double>(change->before), static_cast<double>(change->after),
                         toneOfTrend(change->trend)};
    face.lines = {changeLine("Seen", row.seen), changeLine("Opened", row.opened),
                  changeLine("Downloads", row.downloads), ranksLine(row)};
    // The enum value is the index, so the lines above must stay in ReviewMetric order: seen is 0,
    // ranks is 3.
    face.lines[static_cast<std::size_t>(metric)].emphasised = true;
    face.unchanged = row.changed == false;
    face.border = borderOf(tone, face.unchanged, selected);
    return face;
}

std::string CountryTileFace::accessibleText() const {
    std::string text = code + ", " + name;
    for (const Line& line : lines)
        text += ", " + line.label + " " + line.value;
    return text;
}

} // namespace lumo
