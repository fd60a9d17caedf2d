#include "app/ui/components/Outline.h"

#include "app/ui/components/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace lumo {

void paintOutline(QPainter& painter, const QRectF& box, double radius, std::optional<QColor> fill) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    if (fill) painter.fillPath(shape, *fill);
    painter.setPen(QPen(Theme::color(ColorToken::border), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
    painter.restore();
}

} // namespace lumo
