#pragma once

#include "research/Rival.h"

#include <QWidget>
#include <cstdint>

namespace lumo {

// A watched rival: its name and a button that asks to stop watching it (`unwatchRequested`),
// outlined in the border colour.
class WatchedRivalChip : public QWidget {
    Q_OBJECT
public:
    WatchedRivalChip(const Rival& rival, QWidget* parent = nullptr);

Q_SIGNALS:
    void unwatchRequested(int64_t storeID);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace lumo
