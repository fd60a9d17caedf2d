/*
 * Supplies the second line, rank texts and colours of a keyword row, each worked out on its own
 * from the keyword, its check or its movement. Unknown values end in a fallback, not an error.
 */
#include "app/model/overview/MoverRowTexts.h"

#include "app/model/PlaceNames.h"
#include "app/model/RankTone.h"
#include "app/model/ValueTexts.h"
#include "base/Text.h"
#include "store/Catalog.h"

namespace lumo {

std::string MoverRowTexts::secondLine(const TrackedKeyword& keyword) {
    // A meaning that starts with the term, ignoring case, counts as a repeat: for "notes", the
    // meaning "Notes app" gives way to the language name.
    if (keyword.meaning && !Text::lowercased(*keyword.meaning).starts_with(Text::lowercased(keyword.term)))
        return *keyword.meaning;
    const auto storefront = Catalog::storefront(keyword.country);
    return PlaceNames::languageName(storefront ? storefront->locale : "en-US");
}

ColorToken MoverRowTexts::rankColor(const KeywordCheck* check) {
    // A missing check and a check without a rank both become an empty rank, so they get the same
    // colour.
    return toneTextColor(toneOfRank(check ? check->rank : std::nullopt), ColorToken::badText);
}

std::string MoverRowTexts::popularityTip(const KeywordStatus& status) {
    return "Popularity " + std::to_string(status.popularity());
}

std::string MoverRowTexts::moveLine(const KeywordStatus& status) {
    return ValueTexts::rankText(status.previous()) + " → " + ValueTexts::rankText(status.latest());
}

ColorToken MoverRowTexts::moveColor(const KeywordStatus::Movement& movement) {
    using Kind = KeywordStatus::Movement::Kind;
    // A move of a single place either way stays in the secondary colour.
    if (movement.kind == Kind::entered || (movement.kind == Kind::moved && movement.places >= 2))
        return ColorToken::goodText;
    if (movement.kind == Kind::dropped || (movement.kind == Kind::moved && movement.places <= -2))
        return ColorToken::badText;
    return ColorToken::secondaryText;
}

} // namespace lumo
