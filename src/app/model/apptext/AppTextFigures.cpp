/*
 * Computes the summary tiles of the app text step and decides whether a language still needs work.
 * The average feeds both the value and the tone of its tile, and the number of percents passed in
 * is the number of languages.
 */
#include "app/model/apptext/AppTextFigures.h"

#include "base/LocaleData.h"

#include <numeric>

namespace lumo {

int64_t AppTextFigures::averagePercent(const std::vector<int64_t>& percents) {
    if (percents.empty()) return 0;
    // The 64-bit start value keeps the whole sum in 64 bits. Percents 50, 60 and 71 give 181 / 3 =
    // 60.
    return std::accumulate(percents.begin(), percents.end(), int64_t{0}) /
           static_cast<int64_t>(percents.size());
}

Tone AppTextFigures::averageTone(size_t rows, int64_t average) {
    // Without rows the average is 0, which would otherwise show as bad.
    if (rows == 0) return Tone::none;
    return average >= 70 ? Tone::good : average >= 40 ? Tone::okay : Tone::bad;
}

std::vector<Stat> AppTextFigures::stats(size_t entries, const std::vector<int64_t>& percents, size_t drafts) {
    const int64_t average = averagePercent(percents);
    std::vector<Stat> tiles(4);
    // A fixed set: its zeros show, so an app without languages still reads "0 languages".
    for (Stat& tile : tiles)
        tile.showsZero = true;
    tiles[0].value = LocaleData::groupedInteger(static_cast<int64_t>(entries));
    tiles[0].label = "texts in your app";
    tiles[1].value = std::to_string(percents.size());
    tiles[1].label = percents.size() == 1 ? "language" : "languages";
    tiles[2].value = std::to_string(average) + "%";
    tiles[2].label = "translated on average";
    tiles[2].tone = averageTone(percents.size(), average);
    tiles[3].value = std::to_string(drafts);
    tiles[3].label = "waiting for your check";
    tiles[3].tone = drafts == 0 ? Tone::none : Tone::okay;
    return tiles;
}

bool AppTextFigures::needsWork(size_t drafts, const StringCatalogCoverage& coverage, bool anyFlagged) {
    // The cast keeps the comparison signed. With 5 missing texts, 4 drafts still need work, while
    // 5 don't unless one of the other two conditions holds.
    return static_cast<int64_t>(drafts) < coverage.missing || coverage.needsReview > 0 || anyFlagged;
}

} // namespace lumo
