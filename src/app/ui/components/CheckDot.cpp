/*
 * Draws the done-mark in one static routine that the widget's own paint event shares with lists
 * painting their rows.
 */
#include "app/ui/components/CheckDot.h"

#include "app/ui/components/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace lumo {

CheckDot::CheckDot(QWidget* parent) : QWidget(parent) {
    setFixedSize(20, 20);
    // The disc's colour is looked up at each paint, so a repaint is all that a change of
    // appearance needs.
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void CheckDot::paint(QPainter& painter, const QPointF& origin) {
    // The painter may be the caller's, so its pen, brush and hints are put back at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::color(ColorToken::good));
    painter.drawEllipse(QRectF(origin, QSizeF(20, 20)));
    QPainterPath check;
    check.moveTo(origin + QPointF(6.2, 10.4));
    check.lineTo(origin + QPointF(8.8, 13.0));
    check.lineTo(origin + QPointF(14.0, 7.4));
    painter.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(check);
    painter.restore();
}

void CheckDot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QPointF(0, 0));
}

} // namespace lumo
