/*
 * Builds the draft list of one language by joining each draft with its source text and its
 * reviews. Sources are indexed by key once, then each draft becomes a row in turn. A rough word
 * comparison between the back-translation and the source tells whether the meaning seems kept.
 */
#include "app/model/apptext/AppTextDraftRows.h"

#include "app/model/ValueTexts.h"
#include "apptext/AppStrings.h"
#include "store/StringDraft.h"
#include "store/StringReviewIndex.h"

#include <QString>
#include <set>
#include <unordered_map>

namespace lumo {

namespace {

// Anything that isn't a letter ends a word, so "Don't save 3" gives "don", "t" and "save". A
// repeated word counts once, as the result is a set.
std::set<QString> draftRowsLetterWords(const std::string& text) {
    std::set<QString> words;
    QString word;
    for (const QChar c : QString::fromStdString(text).toLower()) {
        if (c.isLetter()) {
            word += c;
        } else if (!word.isEmpty()) {
            words.insert(word);
            word.clear();
        }
    }
    // Text that ends in a letter has no separator after its last word, which would be lost without
    // this.
    if (!word.isEmpty()) words.insert(word);
    return words;
}

} // namespace

// Only source words are looked for, so extra words in the back-translation cost nothing. Without a
// back-translation or a source the answer is false.
bool AppTextDraftRows::faithful(const std::optional<std::string>& backTranslation,
                                const std::optional<std::string>& source) {
    if (!backTranslation || !source) return false;
    const std::set<QString> sourceWords = draftRowsLetterWords(*source);
    if (sourceWords.empty()) return true;
    const std::set<QString> backWords = draftRowsLetterWords(*backTranslation);
    size_t shared = 0;
    for (const QString& word : sourceWords)
        shared += backWords.contains(word) ? 1 : 0;
    // Doubling avoids the rounding of a halved count: of 5 source words, 3 shared pass (6 >= 5)
    // and 2 don't (4 < 5).
    return shared * 2 >= sourceWords.size();
}

std::vector<AppTextDraftRow> AppTextDraftRows::rows(const std::vector<StringDraft>& drafts,
                                                    const AppStrings& strings,
                                                    const StringReviewIndex& reviews) {
    std::unordered_map<std::string, std::string> sources;
    for (const auto& entry : strings.entries())
        sources.try_emplace(entry.key, entry.source);
    std::vector<AppTextDraftRow> rows;
    rows.reserve(drafts.size());
    for (const StringDraft& draft : drafts) {
        AppTextDraftRow row;
        row.key = draft.key;
        const auto source = sources.find(draft.key);
        // Kept optional so that a missing source stays apart from the key shown in its place: the
        // row displays the key, but faithful() gets no source and returns false.
        const std::optional<std::string> english =
            source == sources.end() ? std::nullopt : std::optional<std::string>(source->second);
        row.english = english.value_or(draft.key);
        row.translation = draft.value;
        row.means = draft.backTranslation.value_or("—");
        row.faithful = faithful(draft.backTranslation, english);
        row.reviews = reviews.reviews(Review::stringSubject(draft.language, draft.key));
        for (const Review& review : row.reviews)
            if (!review.isOK()) row.notes.push_back(review.note.value_or(""));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string AppTextDraftRows::discardQuestion(size_t count, const std::string& languageName) {
    return "Discard " + ValueTexts::counted(static_cast<int64_t>(count), languageName + " draft") + "?";
}

} // namespace lumo
