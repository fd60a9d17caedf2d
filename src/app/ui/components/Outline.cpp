/*
 * Paints the optional fill first and then strokes the line over its rim, restoring the painter's
 * state afterwards.
 */
#include "app/ui/components/Outline.h"

#include "app/ui/components/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace lumo {

void paintOutline(QPainter& painter, const QRectF& box, double radius, const OutlineLook& look) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (look.fill) {
        QPainterPath shape;
        shape.addRoundedRect(box, radius, radius);
        painter.fillPath(shape, *look.fill);
    }
    const double inset = look.width / 2;
    QPen pen(look.edge.value_or(Theme::color(ColorToken::border)), look.width);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    if (!look.dashes.isEmpty()) pen.setDashPattern(look.dashes);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // With radius 8 and width 2 the pen's centre line runs 1 px inside at radius 7, so its outer
    // edge follows the fill's radius of 8. A radius smaller than the inset becomes a square
    // corner.
    const double inner = std::max(0.0, radius - inset);
    painter.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), inner, inner);
    painter.restore();
}

} // namespace lumo
