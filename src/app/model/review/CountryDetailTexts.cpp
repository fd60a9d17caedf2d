/*
 * Builds the ready-to-show texts of one country's review, with `of` assembling the pane from
 * `number` for the figures and `detailMoveLines` for the rank moves.
 */
#include "app/model/review/CountryDetailTexts.h"

#include "app/model/RankText.h"
#include "app/model/review/ReviewTexts.h"
#include "app/model/review/TrendTone.h"
#include "impact/VisibilityImpact.h"

namespace lumo {
namespace {

std::vector<CountryDetailTexts::MoveLine> detailMoveLines(const std::vector<RankImpact::Move>& moves) {
    std::vector<CountryDetailTexts::MoveLine> lines;
    // Takes the first `movesShown` moves in the order given, without sorting, so the caller must
    // put the most important first. A shorter list is shown whole.
    for (std::size_t i = 0; i < moves.size() && i < CountryDetailTexts::movesShown; ++i)
        lines.push_back({moves[i].keywordID, moves[i].term,
                         RankText::of(moves[i].before) + " → " + RankText::of(moves[i].after)});
    return lines;
}

} // namespace

CountryDetailTexts::Number CountryDetailTexts::number(const char* label,
                                                      const std::optional<CountryReview::Change>& change) {
    // The false marks the figure as missing, so a view needn't compare the text with a dash.
    if (!change) return {label, "—", Tone::none, false};
    std::string value = std::to_string(change->before) + " → " + std::to_string(change->after);
    // A small figure loses only its label; the tone below still follows the trend.
    if (!change->small) value += "  (" + change->label + ")";
    return {label, value, toneOfTrend(change->trend), true};
}

CountryDetailTexts CountryDetailTexts::of(const CountryReview& row, const VisibilityImpact* analysis) {
    CountryDetailTexts texts;
    texts.title = ReviewTexts::countryDisplayName(row.code);
    // Without an analysis the pane still fills in the row's figures; only the window text changes.
    texts.window = analysis ? analysis->windowText() : "Waiting for Apple’s reports";
    texts.numbers = {number("Seen", row.seen), number("Page opened", row.opened),
                     number("First downloads", row.downloads)};
    texts.gains = detailMoveLines(row.gains);
    texts.drops = detailMoveLines(row.drops);
    return texts;
}

} // namespace lumo
