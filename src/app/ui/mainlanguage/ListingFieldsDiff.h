#pragma once

#include "app/ui/components/Surfaces.h"
#include "store/ListingText.h"

#include <optional>

namespace lumo {

// The live listing beside the proposal, field by field: removed words struck through in red under
// "Now", added words in green under "Proposed", the keyword field as chips.
class ListingFieldsDiff : public CardSurface {
    Q_OBJECT
public:
    ListingFieldsDiff(const std::optional<ListingText>& now, const std::optional<ListingText>& proposed,
                      bool loading, QWidget* parent = nullptr);
};

} // namespace lumo
