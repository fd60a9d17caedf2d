/*
 * Strokes a rounded outline 2 px wide, centred 1 px outside the given area so that it doesn't
 * cover the content, then restores the painter's state.
 */
#include "app/ui/components/FocusRing.h"

#include "app/ui/components/Theme.h"

#include <QPainter>

namespace lumo {

void paintFocusRing(QPainter& painter, const QRectF& around, qreal radius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::color(ColorToken::accentStrong), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(around.adjusted(-1, -1, 1, 1), radius, radius);
    painter.restore();
}

} // namespace lumo
