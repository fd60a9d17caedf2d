/*
 * Holds the rules of the sheet where a listing draft is edited and approved. Editing starts from
 * foldedForEditing, the fields point at the ListingText members they change, and the keyword chips
 * add or remove words through toggle. mayApprove then compares the result with the same folded
 * start. Keywords are matched in folded form throughout, so the chips and the field agree on what
 * counts as the same word.
 */
#include "app/model/mainlanguage/EditDraftRules.h"

#include "app/model/ValueTexts.h"
#include "app/model/WordDiff.h"
#include "asc/ListingRules.h"
#include "base/Text.h"
#include "base/TextMatch.h"

#include <algorithm>
#include <limits>
#include <set>

namespace lumo {

std::vector<EditDraftRules::Field> EditDraftRules::fields(const ListingText& draft) {
    std::vector<Field> fields = {
        {"Name", &ListingText::name, 30, Editor::oneLine, false},
        {"Subtitle", &ListingText::subtitle, 30, Editor::oneLine, false},
        {"Keywords", &ListingText::keywords, keywordLimit, Editor::growing, false},
        {"Promo text", &ListingText::promotionalText, 170, Editor::growing, true},
    };
    // Offered only when the draft carries the field, even if empty.
    if (draft.whatsNew) fields.push_back({"What's New", &ListingText::whatsNew, 4000, Editor::growing, true});
    fields.push_back({"Description", &ListingText::description, 4000, Editor::tall, true});
    return fields;
}

std::optional<std::string> EditDraftRules::fieldValue(const std::string& typed) {
    // A cleared editor means the field is unset, not set to an empty text.
    if (typed.empty()) return std::nullopt;
    return typed;
}

std::string EditDraftRules::oneLine(const std::string& text) {
    return Text::oneLine(text);
}

ListingText EditDraftRules::foldedForEditing(ListingText text) {
    for (const Field& field : fields(text))
        if (!field.holdsLineBreaks && text.*field.member) text.*field.member = oneLine(*(text.*field.member));
    return text;
}

std::vector<std::string> EditDraftRules::fieldWords(const ListingText& text) {
    // The sheet's keyword field holds no line breaks, so the field's one split serves it too.
    return WordDiff::keywords(text.keywords.value_or(""));
}

// The pointers refer into statuses, which must stay alive and unchanged while they are used.
std::vector<const KeywordStatus*> EditDraftRules::trackedWords(const std::vector<KeywordStatus>& statuses,
                                                               const std::string& country) {
    std::vector<const KeywordStatus*> words;
    std::set<std::string> seen;
    for (const KeywordStatus& status : statuses)
        if (status.keyword.country == country && status.keyword.active &&
            seen.insert(TextMatch::fold(status.keyword.term)).second)
            words.push_back(&status);
    const auto rankOf = [](const KeywordStatus* status) {
        const KeywordCheck* latest = status->latest();
        // Words without a rank get the largest number and so sort after every ranked one, by term
        // among themselves.
        return latest && latest->rank ? *latest->rank : std::numeric_limits<int64_t>::max();
    };
    std::stable_sort(words.begin(), words.end(), [&](const KeywordStatus* a, const KeywordStatus* b) {
        if (rankOf(a) != rankOf(b)) return rankOf(a) < rankOf(b);
        return a->keyword.term < b->keyword.term;
    });
    return words;
}

bool EditDraftRules::inField(const ListingText& text, const std::string& term) {
    const std::string folded = TextMatch::fold(term);
    const auto words = fieldWords(text);
    return std::any_of(words.begin(), words.end(),
                       [&](const std::string& word) { return TextMatch::fold(word) == folded; });
}

bool EditDraftRules::fits(const ListingText& text, const std::string& term) {
    const auto count = static_cast<int64_t>(Text::graphemeCount(text.keywords.value_or("")));
    // Counts the comma that joins the new word to a field already in use. With a limit of 100, a
    // field of 93 characters takes a word of 6 (93 + 1 + 6) but not one of 7.
    return count + (count > 0 ? 1 : 0) + static_cast<int64_t>(Text::graphemeCount(term)) <= keywordLimit;
}

// Doesn't check the length; fits answers that before a word is added.
void EditDraftRules::toggle(ListingText& text, const std::string& term) {
    std::vector<std::string> words = fieldWords(text);
    if (inField(text, term)) {
        const std::string folded = TextMatch::fold(term);
        // Removes every entry that folds to the term, so a word listed twice goes in one step.
        std::erase_if(words, [&](const std::string& word) { return TextMatch::fold(word) == folded; });
    } else {
        words.push_back(term);
    }
    // Removing the last word unsets the field, the same state fieldValue gives for an empty
    // editor.
    text.keywords = words.empty() ? std::nullopt : std::optional(Text::joined(words, ","));
}

std::string EditDraftRules::chipRank(const KeywordStatus& status) {
    const KeywordCheck* latest = status.latest();
    return latest == nullptr ? "new" : ValueTexts::rankText(latest);
}

// An untouched draft can't be approved here even if it breaks no rule, and an edited one only when
// ListingRules finds no problem.
bool EditDraftRules::mayApprove(const ListingText& edited, const ListingText& draft) {
    // The editors start from the folded draft: a line break folded to a space is not an edit.
    return !(edited == foldedForEditing(draft)) && ListingRules::problems(edited).empty();
}

} // namespace lumo
