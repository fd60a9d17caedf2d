#include "app/ui/components/CheckDot.h"

#include "app/ui/components/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace lumo {

CheckDot::CheckDot(QWidget* parent) : QWidget(parent) {
    setFixedSize(20, 20);
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void CheckDot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::color(ColorToken::good));
    painter.drawEllipse(QRectF(rect()));
    QPainterPath check;
    check.moveTo(6.2, 10.4);
    check.lineTo(8.8, 13.0);
    check.lineTo(14.0, 7.4);
    // The surface colour is white in light and reads on the bright green of dark.
    QPen pen(Theme::color(ColorToken::surface), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(check);
}

} // namespace lumo
