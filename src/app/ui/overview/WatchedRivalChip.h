#pragma once

#include "research/Rival.h"

#include <QWidget>

namespace lumo {

class AppModel;

// A watched rival: its name and a button that stops watching it, outlined in the border colour.
class WatchedRivalChip : public QWidget {
    Q_OBJECT
public:
    WatchedRivalChip(AppModel& model, const Rival& rival, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace lumo
