#pragma once

#include "app/model/apptext/AppTextDraftRows.h"
#include "app/model/Stat.h"
#include "apptext/StringCatalogCoverage.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace lumo {

class AppStrings;
struct StringDraft;
struct StringReviewIndex;

// One language's tile on the app text step.
struct AppTextTile {
    std::string language;
    std::string name;
    int64_t percent = 0;
    int64_t missing = 0; // untranslated texts no draft covers
    int64_t needsReview = 0;
    int64_t waiting = 0;
    int64_t flagged = 0;
    int64_t toReview = 0; // drafts without a second opinion yet
};

// Everything the app text step shows of its strings, computed away from the window: the figures,
// a tile per language, the drafts of each language and the languages an agent still has work in.
struct AppTextOverview {
    std::vector<Stat> stats;
    std::vector<AppTextTile> tiles;
    std::map<std::string, std::vector<AppTextDraftRow>> draftRows; // by language
    std::vector<std::string> needingWork;                          // language names, in row order

    static AppTextOverview make(const AppStrings& strings, const std::vector<std::string>& rows,
                                const std::vector<StringDraft>& drafts, const StringReviewIndex& reviews);
    // "Translate the in-app text …", or empty when no language needs work.
    std::string agentPrompt() const;
};

} // namespace lumo
