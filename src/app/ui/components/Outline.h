#pragma once

#include <QColor>
#include <QRectF>
#include <optional>

class QPainter;

namespace lumo {

// A rounded 1-px outline of `radius` in the border colour, drawn half a pixel inside `box` so the
// line stays sharp, over `fill` when one is given: the look of chips and outlined fields.
void paintOutline(QPainter& painter, const QRectF& box, double radius,
                  std::optional<QColor> fill = std::nullopt);

} // namespace lumo
