#pragma once

#include "app/model/Stat.h"
#include "app/ui/components/Surfaces.h"

#include <vector>

class QHBoxLayout;

namespace lumo {

// A row of tiles on one card surface, top-aligned, with no space or separators between them (each
// tile brings its own padding); hidden tiles take no room.
class StatGroup : public CardSurface {
    Q_OBJECT
public:
    explicit StatGroup(QWidget* parent = nullptr);
    // One StatTile per stat, in order.
    explicit StatGroup(const std::vector<Stat>& stats, QWidget* parent = nullptr);
    void add(QWidget* tile);

private:
    QHBoxLayout* row_;
};

} // namespace lumo
