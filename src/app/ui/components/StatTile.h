#pragma once

#include "app/model/Stat.h"
#include "app/ui/components/RollingNumber.h"

#include <QWidget>

namespace lumo {

class ThemedLabel;

// One stat tile, padded by 14 without a card of its own (its StatGroup is the card): the figure
// in tabular digits with an optional sparkline beside it, then a tone dot, what it counts, an
// info tip and the change since the last measurement. A zero figure hides the tile unless the stat
// asks to show it. A tile that replaces one of the same label with another figure rolls to it.
class StatTile : public QWidget {
    Q_OBJECT
public:
    explicit StatTile(const Stat& stat, QWidget* parent = nullptr);
    RollingNumber& value() { return *value_; }
    const QString& label() const { return label_; }
    // The change text ("▲3"), absent without a change.
    ThemedLabel* delta() { return delta_; }
    // Rolls the figure from the one the tile it replaces showed.
    void rollFrom(const StatTile& replaced);

private:
    QString label_;
    RollingNumber* value_;
    ThemedLabel* delta_ = nullptr;
};

} // namespace lumo
