#pragma once

#include "app/model/ship/ShipSummary.h"
#include "app/ui/components/Surfaces.h"

namespace lumo {

// The approved parts of the update, one checked row each.
class SummaryStrip : public CardSurface {
    Q_OBJECT
public:
    explicit SummaryStrip(const std::vector<ShipSummary::Item>& items, QWidget* parent = nullptr);
};

} // namespace lumo
