#pragma once

#include "app/model/ShipReadiness.h"

#include <QWidget>

namespace lumo {

// One row of the readiness list: its number badge, title and detail, state pill and a chevron; the
// whole row is the button.
class ReadinessRow : public QWidget {
    Q_OBJECT
public:
    ReadinessRow(int position, const ShipReadiness::Row& row, QWidget* parent = nullptr);
    QString title() const { return title_; }
    void click() { Q_EMIT clicked(); }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString title_;
    bool hovered_ = false;
};

} // namespace lumo
