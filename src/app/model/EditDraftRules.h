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

    // An editor writes an empty text as an absent field.
    static std::optional<std::string> fieldValue(const std::string& typed);
    // The keyword field's words: split at ",", trimmed, empty ones dropped.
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
    // Changed, and within every limit.
    static bool mayApprove(const ListingText& edited, const ListingText& draft);
};

} // namespace lumo
