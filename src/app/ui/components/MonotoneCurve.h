#pragma once

#include <QPointF>
#include <utility>
#include <vector>

namespace lumo {

// A smooth curve through points in x order that never rises above or falls below the two points
// each piece joins (Fritsch and Carlson's slopes): the two cubic control points between point i
// and i + 1, in the points' own units.
std::vector<std::pair<QPointF, QPointF>> monotoneCurve(const std::vector<QPointF>& points);

} // namespace lumo
