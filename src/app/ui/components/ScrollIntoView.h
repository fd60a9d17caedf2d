#pragma once

#include <QRect>

class QWidget;

namespace lumo {

// Scrolls the nearest scroll area around the widget so the area (in the widget's coordinates) is
// in view, as keyboard focus moves inside a widget taller than the screen. No scroll area, no move.
void scrollIntoView(QWidget& widget, const QRect& area);

} // namespace lumo
