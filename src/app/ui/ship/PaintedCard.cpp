/*
 * Paints a card's rounded surface and border for widgets that draw their own cards, and leaves the
 * painter's state as it was.
 */
#include "app/ui/ship/PaintedCard.h"

#include "app/ui/components/Theme.h"

#include <QPainter>

namespace lumo {

namespace {

constexpr double paintedCardRadius = 8;

} // namespace

void PaintedCard::paint(QPainter& painter, const QRect& card) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::color(ColorToken::border), 1));
    painter.setBrush(Theme::color(ColorToken::surface));
    // Half a pixel inwards puts the 1-px border on whole pixels: at x = 0 its centre is 0.5 and it
    // covers 0 to 1. The radius shrinks to 7.5 so that the outer edge keeps 8.
    painter.drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), paintedCardRadius - 0.5,
                            paintedCardRadius - 0.5);
    painter.restore();
}

} // namespace lumo
