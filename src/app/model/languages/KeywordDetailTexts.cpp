/*
 * Turns a keyword's status, its checks and Apple's weekly numbers into the texts, tones and chart
 * points of the detail panel. The functions are independent and keep no state, but searched and
 * verdict read Apple's number through one helper, so both prefer it to the estimate in the same
 * way. A null check means the keyword was not checked yet. The two histories run in opposite
 * directions: checks come newest first, Apple's weeks newest last.
 */
#include "app/model/languages/KeywordDetailTexts.h"

#include "app/model/BoardCellLook.h"
#include "app/model/RankText.h"
#include "base/Text.h"
#include "store/LocalWordsBasics.h"

#include <algorithm>

namespace lumo {

namespace {

using MovementKind = KeywordStatus::Movement::Kind;

// Apple's popularity when Apple listed the term, else none.
std::optional<int64_t> detailApplePopularity(const KeywordStatus& status) {
    // None covers two cases: no Apple entry at all, and an entry without a number. The caller
    // tells them apart by looking at status.apple.
    return status.apple ? status.apple->popularity : std::nullopt;
}

} // namespace

std::string KeywordDetailTexts::adviceTooltip(const KeywordAdvice& advice, bool showTrend) {
    std::string text;
    switch (advice.verdict) {
    case KeywordAdvice::Verdict::keep:
        text = "Keep: ranking and holding or rising.";
        break;
    case KeywordAdvice::Verdict::replace:
        text = "Replace: not ranking or sliding for 3+ checks over 2+ weeks, with little demand or strong "
               "competition.";
        break;
    case KeywordAdvice::Verdict::try_:
        text = "Try: people search it and your listing doesn't use it yet.";
        break;
    case KeywordAdvice::Verdict::watch:
        text = "Watch: too early to tell.";
        break;
    }
    if (showTrend) text += "\nTrend: " + advice.trend.text();
    return text;
}

std::string KeywordDetailTexts::meaningText(const TrackedKeyword& keyword) {
    if (keyword.meaning) return *keyword.meaning;
    // Case is lowered by the rules of the country's language, on both sides, so a term that
    // differs from its idea only in capitals still reads as the same.
    const std::string language = LocalWords::countryLanguage(keyword.country);
    if (Text::lowercasedIn(keyword.term, language) == Text::lowercasedIn(keyword.idea, language))
        return "same as written";
    return keyword.idea;
}

KeywordDetailTexts::Marked KeywordDetailTexts::rankPill(const KeywordCheck* latest) {
    const Tone tone = BoardCellLook::rankTone(latest);
    // A missing check and a check without a rank share the text "Not found"; only the tone, taken
    // from the check itself, can tell them apart.
    return {RankText::of(latest ? latest->rank : std::nullopt, "Not found"), tone};
}

ColorToken KeywordDetailTexts::movementColor(const KeywordStatus::Movement& movement) {
    switch (movement.kind) {
    case MovementKind::entered:
        return ColorToken::goodText;
    case MovementKind::dropped:
        return ColorToken::badText;
    case MovementKind::moved:
        // Positive places are an improvement. A move of one place either way stays grey: +1 and -1
        // are secondary, +2 is good, -2 is bad.
        return movement.places >= 2    ? ColorToken::goodText
               : movement.places <= -2 ? ColorToken::badText
                                       : ColorToken::secondaryText;
    default:
        return ColorToken::secondaryText;
    }
}

std::string KeywordDetailTexts::earlierWeeks(const std::vector<AdsPopularity>& appleHistory) {
    // One week or none leaves nothing earlier to list. This also keeps size() - 1 below from
    // wrapping around on an empty history.
    if (appleHistory.size() < 2) return "";
    const std::size_t end = appleHistory.size() - 1; // the newest week is the one shown
    // The window is the last three weeks before the newest. With six weeks end is 5 and begin is
    // 2, so indexes 2, 3 and 4 are listed; with two weeks only index 0 is.
    const std::size_t begin = end > 3 ? end - 3 : 0;
    std::vector<std::string> weeks;
    for (std::size_t index = begin; index < end; ++index) {
        const auto& popularity = appleHistory[index].popularity;
        weeks.push_back(popularity ? std::to_string(*popularity) : "— (not listed)");
    }
    return " Earlier weeks: " + Text::joined(weeks, ", ") + ".";
}

KeywordDetailTexts::Searched KeywordDetailTexts::searched(const KeywordStatus& status,
                                                          const std::string& countryName,
                                                          const std::vector<AdsPopularity>& appleHistory) {
    // A value here proves status.apple is set, since the helper returns none otherwise, so reading
    // its week below is sound.
    if (const auto apple = detailApplePopularity(status))
        return {apple, "Apple", "—",
                "Apple's own number for " + countryName + ", week of " + status.apple->week + "." +
                    earlierWeeks(appleHistory)};
    const KeywordCheck* latest = status.latest();
    Searched searched{latest ? std::optional<int64_t>(latest->popularity) : std::nullopt, "estimate",
                      "— not checked yet", ""};
    // Reaching this with an Apple entry means Apple was asked but gave no number, which the note
    // explains. Without an entry the note stays empty.
    if (status.apple)
        searched.note = "Apple only lists the top 500 searches in each category, so this is Lumo's estimate.";
    return searched;
}

// The tests run from strongest to weakest and the first match decides, so their order matters.
// Popularity 60 with difficulty 60 is winnable. Popularity 20 with difficulty 85 gets the
// "established apps" answer, not "few people", because difficulty is tested first. Popularity 60
// with difficulty 70 passes every test and gets the last line.
KeywordDetailTexts::Marked KeywordDetailTexts::verdict(const KeywordStatus& status) {
    const KeywordCheck* latest = status.latest();
    // A check is required even when Apple's number is known, because difficulty comes only from
    // the check.
    if (latest == nullptr) return {"Not checked yet. Lumo checks it on the next run.", Tone::none};
    if (latest->rank && *latest->rank <= 10) return {"Top 10 here. Keep it.", Tone::good};
    const int64_t popularity = detailApplePopularity(status).value_or(latest->popularity);
    const int64_t difficulty = latest->difficulty;
    if (popularity >= 55 && difficulty <= 60)
        return {"Popular and winnable. Worth a place in this country's subtitle or keyword field.",
                Tone::good};
    if (difficulty >= 80)
        return {"Big, established apps own this search. Spend the characters elsewhere.", Tone::bad};
    if (popularity < 25) return {"Few people search this. Keep it only if there's room.", Tone::okay};
    return {"Worth keeping if there's room.", Tone::okay};
}

KeywordDetailTexts::TopApps KeywordDetailTexts::topApps(const KeywordCheck* latest) {
    TopApps top;
    if (latest == nullptr || latest->topApps.empty()) return top;
    const std::size_t count = std::min<std::size_t>(3, latest->topApps.size());
    top.shown.assign(latest->topApps.begin(), latest->topApps.begin() + static_cast<std::ptrdiff_t>(count));
    const auto using_ = std::count_if(top.shown.begin(), top.shown.end(),
                                      [](const KeywordCheck::TopApp& app) { return app.usesTerm; });
    top.summary = std::to_string(using_) + " of the top 3 put this word in their name.";
    // The link appears from four apps on; with three or fewer the shown list is already complete.
    if (latest->topApps.size() >= 4) top.allLink = "All " + std::to_string(latest->topApps.size()) + " apps…";
    return top;
}

std::vector<KeywordDetailTexts::SparkPoint>
KeywordDetailTexts::sparkPoints(const std::vector<KeywordCheck>& history, double width, double height) {
    // Best is the lowest rank number and worst the highest, over the checks that found the app.
    std::optional<int64_t> best;
    std::optional<int64_t> worst;
    for (const KeywordCheck& check : history) {
        if (!check.rank) continue;
        best = std::min(best.value_or(*check.rank), *check.rank);
        worst = std::max(worst.value_or(*check.rank), *check.rank);
    }
    // The scale leaves two ranks of room at each end but never starts above rank 1. Ranks 5 and 9
    // give top 3 and bottom 11, so in a height of 80 they land at y 20 and 60. Bottom is always
    // greater than top, even when all ranks are equal, so the division below can't be by zero.
    const double top = static_cast<double>(std::max<int64_t>(1, best.value_or(1) - 2));
    const double bottom = static_cast<double>(worst.value_or(1) + 2);
    // A single check would make the divisor 0; with 1 instead, its point sits at x 0.
    const double steps = history.size() > 1 ? static_cast<double>(history.size() - 1) : 1.0;
    std::vector<SparkPoint> points;
    for (std::size_t index = 0; index < history.size(); ++index) {
        const KeywordCheck& check = history[history.size() - 1 - index]; // oldest first
        SparkPoint point{width * static_cast<double>(index) / steps, std::nullopt};
        // y grows downward, so better ranks are drawn higher. A check without a rank keeps its x,
        // which holds its place in time.
        if (check.rank) point.y = (static_cast<double>(*check.rank) - top) * height / (bottom - top);
        points.push_back(point);
    }
    return points;
}

std::string KeywordDetailTexts::sparkTooltip(const std::vector<KeywordCheck>& history) {
    const bool missed =
        std::any_of(history.begin(), history.end(), [](const KeywordCheck& check) { return !check.rank; });
    return missed ? "Red marks: checks that didn't find the app" : "";
}

std::string KeywordDetailTexts::sparkDescription(const std::vector<KeywordCheck>& history) {
    std::vector<std::string> points;
    // Walks the checks backwards so the description reads in the same order as the chart's points.
    for (auto check = history.rbegin(); check != history.rend(); ++check)
        points.push_back(RankText::of(check->rank, "not found"));
    return "Rank history: " + Text::joined(points, ", ");
}

} // namespace lumo
