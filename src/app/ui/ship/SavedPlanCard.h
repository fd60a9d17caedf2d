#pragma once

#include "app/ui/components/Surfaces.h"

namespace lumo {

struct SavedPricePlan;

// A price plan saved on the pricing step: its product, how many countries it moves and how the
// upload treats prices changed since.
class SavedPlanCard : public Card {
    Q_OBJECT
public:
    explicit SavedPlanCard(const SavedPricePlan& plan, QWidget* parent = nullptr);
};

} // namespace lumo
