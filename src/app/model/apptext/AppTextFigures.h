#pragma once

#include "app/model/Stat.h"
#include "app/model/Tone.h"
#include "apptext/StringCatalogCoverage.h"

#include <cstdint>
#include <vector>

namespace lumo {

// The app text step's summary: how much text the app has and how far its languages are.
struct AppTextFigures {
    AppTextFigures() = delete;

    // The rows' coverage percents averaged, rounded down; 0 without rows.
    static int64_t averagePercent(const std::vector<int64_t>& percents);
    // Good from 70, okay from 40, bad below; none without rows.
    static Tone averageTone(size_t rows, int64_t average);
    // Texts in the app (grouped digits), languages, the average and the drafts waiting.
    static std::vector<Stat> stats(size_t entries, const std::vector<int64_t>& percents, size_t drafts);
    // Whether a language still needs an agent: fewer drafts than missing texts, texts Xcode marks
    // for review, or a flagged draft.
    static bool needsWork(size_t drafts, const StringCatalogCoverage& coverage, bool anyFlagged);
};

} // namespace lumo
