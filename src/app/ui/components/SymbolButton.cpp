/*
 * Draws a fixed-size clickable symbol that fades while pressed and shows a ring when focused. The
 * colour is looked up at each paint, so a change of appearance needs only a repaint.
 */
#include "app/ui/components/SymbolButton.h"

#include "app/ui/components/FocusRing.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/components/Theme.h"

#include <QPainter>

namespace lumo {

SymbolButton::SymbolButton(QString symbol, ColorToken color, int size, const QString& name, QWidget* parent)
    : QAbstractButton(parent), symbol_(std::move(symbol)), color_(color) {
    setFixedSize(size, size);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches it; a click doesn't leave a ring on it.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(name);
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void SymbolButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor ink = Theme::color(color_);
    if (isDown()) ink.setAlphaF(0.7f);
    // One pixel stays free on each side: a 20-pixel button draws in an 18-pixel box, which the
    // ring shares.
    Symbols::paint(painter, symbol_, QRectF(rect()).adjusted(1, 1, -1, -1), ink);
    if (hasFocus()) paintFocusRing(painter, QRectF(rect()).adjusted(1, 1, -1, -1), width() / 2.0);
}

} // namespace lumo
