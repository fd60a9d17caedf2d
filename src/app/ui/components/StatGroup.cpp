/*
 * Places tiles edge to edge on a card, each with the same stretch; `add` makes the card the tile's
 * parent, so the card deletes it, and the second constructor builds its tiles through `add`.
 */
#include "app/ui/components/StatGroup.h"

#include "app/ui/components/StatTile.h"

#include <QHBoxLayout>

namespace lumo {

StatGroup::StatGroup(QWidget* parent) : CardSurface(parent), row_(new QHBoxLayout(this)) {
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

StatGroup::StatGroup(const std::vector<Stat>& stats, QWidget* parent) : StatGroup(parent) {
    for (const Stat& stat : stats)
        add(new StatTile(stat, this));
}

void StatGroup::add(QWidget* tile) {
    tile->setParent(this);
    row_->addWidget(tile, 1, Qt::AlignTop);
}

} // namespace lumo
