#include "app/ui/components/Popover.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace lumo {

namespace {

// Moves a span of `length` starting at `start` inside [low, high); a span longer than the room
// starts at `low`, so its beginning (the title, the first line) stays readable.
int popoverFitInto(int start, int length, int low, int high) {
    return std::max(low, std::min(start, high - length));
}

} // namespace

Popover::Popover(QWidget& anchor, QWidget* body, Side preferred)
    : CardSurface(&anchor), anchor_(anchor), preferred_(preferred) {
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(body);
}

void Popover::open() {
    adjustSize();
    place();
    show();
}

void Popover::place() {
    QScreen* screen = anchor_.screen() ? anchor_.screen() : QGuiApplication::primaryScreen();
    const QRect anchorRect(anchor_.mapToGlobal(QPoint(0, 0)), anchor_.size());
    move(placement(anchorRect, size(), screen ? screen->availableGeometry() : QRect(anchorRect), preferred_)
             .topLeft());
}

QRect Popover::placement(const QRect& anchor, const QSize& size, const QRect& screen, Side preferred,
                         int gap) {
    const int belowTop = anchor.y() + anchor.height() + gap;
    const int aboveTop = anchor.y() - gap - size.height();
    const int screenBottom = screen.y() + screen.height();
    const bool fitsBelow = belowTop + size.height() <= screenBottom;
    const bool fitsAbove = aboveTop >= screen.y();
    bool below = preferred == Side::below ? fitsBelow || !fitsAbove : !fitsAbove && fitsBelow;
    // Neither side fits: the side with more room, then slid up or down onto the screen.
    if (!fitsBelow && !fitsAbove) below = screenBottom - belowTop >= anchor.y() - screen.y();
    const int top = popoverFitInto(below ? belowTop : aboveTop, size.height(), screen.y(), screenBottom);
    const int centredLeft = anchor.x() + anchor.width() / 2 - size.width() / 2;
    const int left = popoverFitInto(centredLeft, size.width(), screen.x(), screen.x() + screen.width());
    return {QPoint(left, top), size};
}

} // namespace lumo
