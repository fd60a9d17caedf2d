#pragma once

#include <QRectF>

class QPainter;

namespace lumo {

// The ring around whatever holds the keyboard focus in a painted widget: the accent outline the
// bordered buttons take when focused, drawn just outside the given area.
void paintFocusRing(QPainter& painter, const QRectF& around, qreal radius = 5);

} // namespace lumo
