#pragma once

#include "app/ui/components/Surfaces.h"

#include <optional>
#include <vector>

namespace lumo {

struct Cycle;
struct OverviewLists;

// The keywords that moved most since the previous check, or the best-placed ones while none moved.
class KeywordMovesCard : public Card {
    Q_OBJECT
public:
    KeywordMovesCard(const OverviewLists& lists, size_t trendPoints, const std::optional<Cycle>& cycle,
                     double now, QWidget* parent = nullptr);
};

} // namespace lumo
