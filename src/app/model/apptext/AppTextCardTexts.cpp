/*
 * Turns counts about an app's text into the words and tones its cards show. The functions keep no
 * state and can be called in any order. Word sizes become labelled lines, scan examples are split
 * into open and kept ones whose counts then feed the summary sentence, and a language tile is
 * reduced to a level, a tone and one status text.
 */
#include "app/model/apptext/AppTextCardTexts.h"

#include "app/model/apptext/AppTextOverview.h"
#include "apptext/WorkSize.h"
#include "base/LocaleData.h"

#include <QString>

namespace lumo {

std::string AppTextCardTexts::workSizeTotal(const WorkSize& size) {
    return "about " + LocaleData::groupedInteger(size.words());
}

std::vector<WorkSizeLine> AppTextCardTexts::workSizeLines(const WorkSize& size) {
    std::vector<WorkSizeLine> lines;
    // App text gets its line whenever it is present, even with 0 words, while text in the code
    // needs at least one word to be listed.
    if (size.appText) lines.push_back({Tone::good, "App text agents can translate now", size.appText->words});
    if (size.hardCoded && size.hardCoded->words > 0)
        lines.push_back({Tone::okay, "Text in the code: needs a code change first", size.hardCoded->words});
    for (const WorkSize::Part& part : size.store)
        lines.push_back({Tone::none,
                         "App Store: " + QString::fromStdString(part.name).toLower().toStdString(),
                         part.words});
    return lines;
}

std::string AppTextCardTexts::keywordNote(int64_t keywords) {
    if (keywords < 1) return {};
    return "Keywords (" + std::to_string(keywords) +
           ") are researched for each country, not translated, so they aren't counted.";
}

AppTextCardTexts::HintSplit AppTextCardTexts::splitHints(const AppTextHints::Check& hints,
                                                         const std::set<std::string>& accepted) {
    HintSplit split;
    // The conditional picks one of the two vectors itself, not a copy, so the example lands in
    // `split`.
    for (const AppTextHints::Example& example : hints.examples)
        (example.isAccepted(accepted) ? split.kept : split.open).push_back(example);
    return split;
}

// The order of the checks matters. Without a scan both counts are ignored, because 0 open texts
// would otherwise read as a good result. With open texts the kept ones go unmentioned: 1 open and
// 4 kept gives "1 text may show in English...".
std::string AppTextCardTexts::hintSummary(bool scanned, size_t open, size_t kept) {
    if (!scanned) return AppTextHints::summary({}, false);
    if (open > 0)
        return std::to_string(open) + (open == 1 ? " text" : " texts") +
               " may show in English in every language. A hint from the code: it can miss text, or list "
               "text that never shows.";
    if (kept > 0)
        return "No text found that skips translation. " + std::to_string(kept) +
               " kept in English on purpose.";
    return "No text found that skips translation.";
}

int AppTextCardTexts::tileLevel(const AppTextTile& tile) {
    if (tile.missing > 0 || tile.flagged > 0) return 2;
    if (tile.toReview > 0 || tile.needsReview > 0) return 1;
    return 0;
}

// The level is the index into `tones`, so a new level in tileLevel() needs an entry here as well.
Tone AppTextCardTexts::tileTone(const AppTextTile& tile) {
    constexpr Tone tones[] = {Tone::good, Tone::okay, Tone::bad};
    return tones[tileLevel(tile)];
}

// The first count above 0 wins, so the order is the ranking. In tiles made by AppTextOverview,
// `waiting` holds all drafts, including flagged ones and those to review, so it must come after
// both: 4 drafts with 1 flagged read "1 flagged by a reviewer". Drafts that are merely ready to
// write leave the tile at level 0.
std::string AppTextCardTexts::tileStatus(const AppTextTile& tile) {
    const auto count = [](int64_t value, const char* text) {
        return LocaleData::groupedInteger(value) + text;
    };
    if (tile.missing >= 1) return count(tile.missing, " not translated");
    if (tile.flagged >= 1) return count(tile.flagged, " flagged by a reviewer");
    if (tile.toReview >= 1) return count(tile.toReview, " waiting for review");
    if (tile.waiting >= 1) return count(tile.waiting, " ready to write");
    if (tile.needsReview >= 1) return count(tile.needsReview, " to check in Xcode");
    return "Everything translated";
}

} // namespace lumo
