#pragma once

#include "app/model/Tone.h"
#include "apptext/AppTextHints.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace lumo {

struct AppTextTile;
struct WorkSize;

// One line of the words-per-language card: a dot, what the words are for and how many.
struct WorkSizeLine {
    Tone tone = Tone::none;
    std::string label;
    int64_t words = 0;

    bool operator==(const WorkSizeLine&) const = default;
};

// The texts of the app text step's cards: the words per language, the text kept in code and a
// language's coverage tile. Plain values, so the cards only show them.
struct AppTextCardTexts {
    AppTextCardTexts() = delete;

    // "about 1,234", the words one more language costs.
    static std::string workSizeTotal(const WorkSize& size);
    // The app text, the text in the code (when it has words) and each App Store part.
    static std::vector<WorkSizeLine> workSizeLines(const WorkSize& size);
    // Why keywords aren't counted; empty without keywords.
    static std::string keywordNote(int64_t keywords);

    // The scan's examples split, in order, into those still open and those kept in English.
    struct HintSplit {
        std::vector<AppTextHints::Example> open;
        std::vector<AppTextHints::Example> kept;
    };
    static HintSplit splitHints(const AppTextHints::Check& hints, const std::set<std::string>& accepted);
    static std::string hintSummary(bool scanned, size_t open, size_t kept);

    // 2 for texts missing or flagged, 1 for texts to review, else 0.
    static int tileLevel(const AppTextTile& tile);
    static Tone tileTone(const AppTextTile& tile);
    // The most urgent open count: "3 not translated", ..., "Everything translated".
    static std::string tileStatus(const AppTextTile& tile);
};

} // namespace lumo
