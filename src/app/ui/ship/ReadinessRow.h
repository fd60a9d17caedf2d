#pragma once

#include "app/model/ShipReadiness.h"

#include <QAbstractButton>

namespace lumo {

// One row of the readiness list: its number badge, title and detail, state pill and a chevron; the
// whole row is the button.
class ReadinessRow : public QAbstractButton {
    Q_OBJECT
public:
    ReadinessRow(int position, const ShipReadiness::Row& row, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool hovered_ = false;
};

} // namespace lumo
