#pragma once

class QPainter;
class QRect;

namespace lumo {

// The card look for cards a ship list paints itself: the kit's card surface (radius 8, surface
// fill, a 1-px border inside) with its 14 of padding, and the screen's 16 between cards.
struct PaintedCard {
    PaintedCard() = delete;

    static constexpr int padding = 14;
    static constexpr int gap = 16;

    static void paint(QPainter& painter, const QRect& card);
};

} // namespace lumo
