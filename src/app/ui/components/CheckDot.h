#pragma once

#include <QWidget>

class QPainter;
class QPointF;

namespace lumo {

// The round done-mark in front of finished items: a check on a 20-px disc in the good colour.
class CheckDot : public QWidget {
    Q_OBJECT
public:
    explicit CheckDot(QWidget* parent = nullptr);
    // The mark painted with its top-left corner at `origin`, for lists that paint their rows.
    static void paint(QPainter& painter, const QPointF& origin);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace lumo
