/*
 * Turns points into cubic control points by choosing a slope at each point, limiting the slopes,
 * then stepping a third of the way along them from both ends of each piece.
 */
#include "app/ui/components/MonotoneCurve.h"

#include <cmath>

namespace lumo {

std::vector<std::pair<QPointF, QPointF>> monotoneCurve(const std::vector<QPointF>& points) {
    std::vector<std::pair<QPointF, QPointF>> controls;
    const size_t n = points.size();
    // A curve needs two points; with exactly two, both slopes equal the secant and the piece is
    // straight.
    if (n < 2) return controls;
    std::vector<double> secants(n - 1);
    for (size_t i = 0; i + 1 < n; ++i) {
        const double dx = points[i + 1].x() - points[i].x();
        // Points sharing an x count as flat, which avoids dividing by zero.
        secants[i] = dx == 0 ? 0 : (points[i + 1].y() - points[i].y()) / dx;
    }
    std::vector<double> slopes(n);
    slopes[0] = secants[0];
    slopes[n - 1] = secants[n - 2];
    // At a peak, a valley or the edge of a flat piece the slope is 0; elsewhere it is the mean of
    // both secants.
    for (size_t i = 1; i + 1 < n; ++i)
        slopes[i] = secants[i - 1] * secants[i] <= 0 ? 0 : (secants[i - 1] + secants[i]) / 2;
    for (size_t i = 0; i + 1 < n; ++i) {
        if (secants[i] == 0) {
            slopes[i] = slopes[i + 1] = 0;
            continue;
        }
        const double a = slopes[i] / secants[i];
        const double b = slopes[i + 1] / secants[i];
        // Slopes of 4 and 3 times the secant give 25, so both are scaled by 3 / 5 to 2.4 and 1.8
        // times. Scaling only shrinks a slope, so the piece before stays within its limit.
        if (const double length = a * a + b * b; length > 9) {
            const double scale = 3 / std::sqrt(length);
            slopes[i] = scale * a * secants[i];
            slopes[i + 1] = scale * b * secants[i];
        }
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        const double third = (points[i + 1].x() - points[i].x()) / 3;
        // For (0,0), (3,3), (6,3) the slopes are 1, 0, 0, so the first piece gets the controls
        // (1,1) and (2,3).
        controls.emplace_back(QPointF(points[i].x() + third, points[i].y() + slopes[i] * third),
                              QPointF(points[i + 1].x() - third, points[i + 1].y() - slopes[i + 1] * third));
    }
    return controls;
}

} // namespace lumo
