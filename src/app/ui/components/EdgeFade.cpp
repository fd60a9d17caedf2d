/*
 * Fills a band with a horizontal gradient of one theme colour, its alpha rising from 0 at the left
 * to the colour's own at the right.
 */
#include "app/ui/components/EdgeFade.h"

#include "app/ui/components/Theme.h"

#include <QLinearGradient>
#include <QPainter>

namespace lumo {

void paintTrailingFade(QPainter& painter, const QRect& band, ColorToken backdrop) {
    const QColor solid = Theme::color(backdrop);
    QColor clear = solid;
    clear.setAlpha(0);
    QLinearGradient gradient(band.topLeft(), band.topRight());
    gradient.setColorAt(0, clear);
    gradient.setColorAt(1, solid);
    painter.fillRect(band, gradient);
}

} // namespace lumo
