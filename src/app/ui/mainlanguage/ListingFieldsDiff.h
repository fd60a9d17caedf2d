#pragma once

#include "app/model/mainlanguage/MainLanguageTexts.h"
#include "app/ui/components/Surfaces.h"
#include "store/ListingText.h"

#include <optional>

namespace lumo {

// The live listing beside the proposal, field by field: removed words struck through in red under
// "Now", added words in green under "Proposed", the keyword field as chips. Until App Store Connect
// is read there is nothing to compare with, so the proposal shows unmarked.
class ListingFieldsDiff : public CardSurface {
    Q_OBJECT
public:
    ListingFieldsDiff(const std::optional<ListingText>& now, const std::optional<ListingText>& proposed,
                      MainLanguageTexts::LiveListing live, QWidget* parent = nullptr);
};

} // namespace lumo
