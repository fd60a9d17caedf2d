/*
 * Replaces one primitive, the tick box of an item view, and passes the rest on to the proxied
 * style.
 */
#include "app/ui/languages/PickerCheckStyle.h"

#include "app/ui/components/Outline.h"
#include "app/ui/components/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>
#include <algorithm>

namespace lumo {

void PickerCheckStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                     const QWidget* widget) const {
    if (element != PE_IndicatorItemViewItemCheck) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const bool ticked = option->state & State_On;
    // The shorter side less 2 keeps the box square with a margin: a 17 by 20 rect gives 15.
    const int side = std::min(option->rect.width(), option->rect.height()) - 2;
    // QRect::center() is in whole pixels, hence the added half: 17 wide from 0 has centre 8, so
    // the box runs from 8 - 7.5 + 0.5 = 1 to 16.
    const QRectF box(option->rect.center().x() - side / 2.0 + 0.5,
                     option->rect.center().y() - side / 2.0 + 0.5, side, side);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (ticked) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(Theme::color(ColorToken::accentStrong));
        painter->drawRoundedRect(box, 3, 3);
    } else {
        paintOutline(*painter, box.adjusted(-0.5, -0.5, 0.5, 0.5), 3.5,
                     {.fill = Theme::color(ColorToken::surface), .edge = Theme::color(ColorToken::faintText)});
    }
    if (ticked) {
        QPainterPath mark;
        // Fractions of `side` let the tick scale with the box; at 15 it starts 3.6 across and 7.8
        // down.
        mark.moveTo(box.left() + side * 0.24, box.top() + side * 0.52);
        mark.lineTo(box.left() + side * 0.42, box.top() + side * 0.70);
        mark.lineTo(box.left() + side * 0.76, box.top() + side * 0.32);
        painter->setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(mark);
    }
    // The painter is the caller's and goes back with its own pen, brush and hints.
    painter->restore();
}

} // namespace lumo
