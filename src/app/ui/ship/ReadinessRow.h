#pragma once

#include "app/model/ship/ShipReadiness.h"

#include <QAbstractButton>

namespace lumo {

class HoverFade;

// One row of the readiness list: its number badge, title and detail, state pill and a chevron; the
// whole row is the button, for the pointer, the keyboard and screen readers.
class ReadinessRow : public QAbstractButton {
    Q_OBJECT
public:
    ReadinessRow(int position, const ShipReadiness::Row& row, QWidget* parent = nullptr);
    QString title() const { return text(); }
    // The hover fill's strength, from 0 to 1; it eases in and out.
    double hoverStrength() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    HoverFade* hover_;
};

} // namespace lumo
