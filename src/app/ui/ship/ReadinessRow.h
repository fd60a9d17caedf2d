#pragma once

#include "app/model/ShipReadiness.h"

#include <QAbstractButton>

namespace lumo {

// One row of the readiness list: its number badge, title and detail, state pill and a chevron; the
// whole row is the button, for the pointer, the keyboard and screen readers.
class ReadinessRow : public QAbstractButton {
    Q_OBJECT
public:
    ReadinessRow(int position, const ShipReadiness::Row& row, QWidget* parent = nullptr);
    QString title() const { return text(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace lumo
