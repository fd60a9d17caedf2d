#pragma once

#include "store/KeywordStatus.h"
#include "store/ListingText.h"

#include <string>
#include <vector>

namespace lumo {

// The edit sheet's rules for the main-language draft: its fields, the tracked words offered as
// chips, and when approving is allowed.
struct EditDraftRules {
    EditDraftRules() = delete;

    static constexpr int64_t keywordLimit = 100;

    // How a field is edited: one line; a box growing from 1 to 4 lines as it wraps; or a tall box.
    enum class Editor { oneLine, growing, tall };
    struct Field {
        std::string label;
        std::optional<std::string> ListingText::*member;
        int64_t limit;
        Editor editor;
        // Name, subtitle and keyword field are single lines on the App Store.
        bool holdsLineBreaks;
    };
    // The fields the sheet edits, in order; What's New only when the draft itself has one.
    static std::vector<Field> fields(const ListingText& draft);

    // An editor writes an empty text as an absent field.
    static std::optional<std::string> fieldValue(const std::string& typed);
    // Every line break as one space (Text::oneLine).
    static std::string oneLine(const std::string& text);
    // The draft's texts with the line breaks folded out of the fields that cannot hold them.
    static ListingText foldedForEditing(ListingText text);
    // The keyword field's words: split at ",", trimmed of spaces and tabs, empty ones dropped.
    static std::vector<std::string> fieldWords(const ListingText& text);
    // The country's active keywords, one per folded term, best rank first (unranked last), then by term.
    static std::vector<const KeywordStatus*> trackedWords(const std::vector<KeywordStatus>& statuses,
                                                          const std::string& country);
    static bool inField(const ListingText& text, const std::string& term);
    // Adding the term (and its comma) keeps the keyword field within its limit.
    static bool fits(const ListingText& text, const std::string& term);
    // Takes every spelling of the term out of the keyword field, or appends it; the field is
    // written again with bare commas.
    static void toggle(ListingText& text, const std::string& term);
    // "new" before the first check, else the rank text.
    static std::string chipRank(const KeywordStatus& status);
    // Changed from the draft as the editors show it (line breaks folded), and within every limit.
    static bool mayApprove(const ListingText& edited, const ListingText& draft);
};

} // namespace lumo
