/*
 * Checks a purchase text draft and words the findings for display. Both kinds of purchase share
 * the checks for an empty name and line breaks; the length limits become problems for in-app
 * purchases and warnings for subscriptions, so a given excess is reported by one method only.
 */
#include "pricing/PurchaseRules.h"

#include "base/Text.h"
#include "store/PurchaseDraft.h"

#include <optional>

namespace lumo {

namespace {

// A character counts as a line break by its first scalar, so "\r\n" is one break.
bool hasLineBreak(std::string_view text) {
    for (const auto character : Text::characters(text))
        if (Text::isLineBreak(Text::scalars(character).front())) return true;
    return false;
}

std::size_t length(std::string_view text) {
    return Text::graphemeCount(text);
}

// Gives the full length, not the excess, because the messages quote it: 50 characters yield 50,
// and 45 yield none.
std::optional<std::size_t> descriptionOver(const PurchaseDraft& draft) {
    if (!draft.description) return std::nullopt;
    const auto n = length(*draft.description);
    if (n <= PurchaseRules::descriptionLimit) return std::nullopt;
    return n;
}

} // namespace

std::vector<std::string> PurchaseRules::problems(const PurchaseDraft& draft) {
    std::vector<std::string> problems;
    // Trimming applies to this check alone; the length below counts the name as written. An empty
    // in-app purchase name gets two problems, this one and the one for 0 characters.
    if (Text::trimmed(draft.name).empty()) problems.emplace_back("Name is empty.");
    if (hasLineBreak(draft.name) || (draft.description && hasLineBreak(*draft.description)))
        problems.emplace_back("Line breaks aren't allowed.");
    // Leaves before the length checks, which warnings() handles for subscriptions.
    if (draft.isSubscription()) return problems;
    const auto nameLength = length(draft.name);
    if (nameLength < nameMinimum || nameLength > nameMaximum)
        problems.push_back("Name is " + std::to_string(nameLength) + " characters; Apple allows 2\u201330.");
    if (const auto n = descriptionOver(draft))
        problems.push_back("Description is " + std::to_string(*n) + " characters; Apple allows 45.");
    return problems;
}

std::vector<std::string> PurchaseRules::warnings(const PurchaseDraft& draft) {
    std::vector<std::string> warnings;
    if (!draft.isSubscription()) return warnings;
    if (const auto n = length(draft.name); n > nameMaximum)
        warnings.push_back("Name is " + std::to_string(n) +
                           " characters; in-app purchases allow 30 and subscriptions are likely the same.");
    if (const auto n = descriptionOver(draft))
        warnings.push_back("Description is " + std::to_string(*n) +
                           " characters; in-app purchases allow 45 and subscriptions are likely the same.");
    return warnings;
}

} // namespace lumo
