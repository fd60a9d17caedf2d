#pragma once

#include "store/Review.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

class AppStrings;
struct StringDraft;
struct StringReviewIndex;

// One line of a language's draft list: what the source says, the agent's words, what they mean
// and what other agents made of them.
struct AppTextDraftRow {
    std::string key;
    std::string english; // the source text, or the key when the source lacks it
    std::string translation;
    std::string means;     // the back-translation, or "—"
    bool faithful = false; // the back-translation keeps at least half of the source's words
    std::vector<Review> reviews;
    std::vector<std::string> notes; // one per review that is not "ok" (empty when it has no note)
};

// The rows of the app text step's draft list, computed once per change of the drafts.
struct AppTextDraftRows {
    AppTextDraftRows() = delete;

    // Case and punctuation don't count; a source without letters makes any back-translation faithful.
    static bool faithful(const std::optional<std::string>& backTranslation,
                         const std::optional<std::string>& source);
    // The drafts in the order given; a key shared by two entries takes the first entry's source.
    static std::vector<AppTextDraftRow> rows(const std::vector<StringDraft>& drafts,
                                             const AppStrings& strings, const StringReviewIndex& reviews);
    // The question asked before the drafts go.
    static std::string discardQuestion(size_t count, const std::string& languageName);
};

} // namespace lumo
