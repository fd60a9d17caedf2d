#pragma once

#include "app/model/Stat.h"
#include "app/ui/components/Surfaces.h"

namespace lumo {

// One stat tile on the card surface: the figure coloured by its tone, what it counts, and an info
// tip when the stat explains itself.
class StatTile : public CardSurface {
    Q_OBJECT
public:
    explicit StatTile(const Stat& stat, QWidget* parent = nullptr);
    ThemedLabel& value() { return *value_; }

private:
    ThemedLabel* value_;
};

} // namespace lumo
