/*
 * Turns a list of values into a small chart. `paint` maps each index to x and each value to y with
 * two local functions, and the line, area, dot, mark and levels all go through them, so they stay
 * aligned. `top` sets the scale for the y mapping. Later shapes cover earlier ones: area, line,
 * dot, mark, then levels.
 */
#include "app/ui/components/SparklineFigure.h"

#include "app/ui/components/MonotoneCurve.h"
#include "app/ui/components/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace lumo {

namespace {

// Room inside the box for the line's round caps and the newest value's dot.
constexpr double edgeRoom = 3;
constexpr double lineWidth = 1.6;
// The dot's radius of 2.25 must stay within `edgeRoom`, or the dot would reach past the box at the
// right edge.
constexpr double dotDiameter = 4.5;

QColor faded(ColorToken token, double opacity) {
    QColor color = Theme::color(token);
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

// Through the points left to right: straight segments, or the monotone curve the charts draw too,
// which bends through every point without rising above or falling below the two it joins.
QPainterPath sparkPath(const std::vector<QPointF>& points, bool smooth) {
    // Needs at least one point; `paint` returns early when there are no values.
    QPainterPath path(points.front());
    if (!smooth) {
        for (std::size_t i = 1; i < points.size(); ++i)
            path.lineTo(points[i]);
        return path;
    }
    // Pair i holds the two control points of the segment from point i to point i + 1.
    const auto controls = monotoneCurve(points);
    for (std::size_t i = 0; i < controls.size(); ++i)
        path.cubicTo(controls[i].first, controls[i].second, points[i + 1]);
    return path;
}

} // namespace

double SparklineFigure::top() const {
    // Starting at 1 keeps `paint` from dividing by zero when all values are 0. With values 2 and 4
    // and a headroom of 1.25, the top is 5 and the 4 stands at 80% of the height.
    double largest = 1;
    for (const double value : values)
        if (std::isfinite(value)) largest = std::max(largest, value);
    return headroom * largest;
}

void SparklineFigure::paint(QPainter& painter, const QRectF& box) const {
    const QRectF plot = box.adjusted(edgeRoom, edgeRoom, -edgeRoom, -edgeRoom);
    if (values.empty() || plot.width() <= 0 || plot.height() <= 0) return;
    const double scale = top();
    const std::size_t last = values.size() - 1;
    const auto x = [&](std::size_t i) {
        // A single value would give 0 / 0, so it goes to the right edge, where the newest value
        // belongs. Five values over 60 px stand 15 px apart.
        return last == 0 ? plot.right() : plot.left() + plot.width() * static_cast<double>(i) / last;
    };
    const auto y = [&](double value) {
        // Infinite and NaN values sit on the baseline; a level above the scale is held at the top
        // edge.
        const double shown = std::isfinite(value) ? std::clamp(value, 0.0, scale) : 0.0;
        return plot.bottom() - plot.height() * shown / scale;
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    std::vector<QPointF> points;
    for (std::size_t i = 0; i <= last; ++i)
        points.emplace_back(x(i), y(values[i]));
    const QPainterPath line = sparkPath(points, smooth);
    // The area is closed on a copy, so the stroked line gets no sides or base.
    QPainterPath area = line;
    area.lineTo(x(last), plot.bottom());
    area.lineTo(x(0), plot.bottom());
    area.closeSubpath();
    painter.fillPath(area, faded(ColorToken::accent, 0.12));
    painter.setPen(
        QPen(Theme::color(ColorToken::accent), lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(line);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::color(ColorToken::accent));
    painter.drawEllipse(QPointF(x(last), y(values[last])), dotDiameter / 2, dotDiameter / 2);
    if (mark && *mark <= last) {
        painter.setPen(QPen(faded(ColorToken::text, 0.55), 1));
        painter.drawLine(QPointF(x(*mark), plot.top()), QPointF(x(*mark), plot.bottom()));
    }
    for (const Level& level : levels) {
        // Empty or reversed runs are skipped, and so are runs ending past the last value.
        if (level.from >= level.to || level.to > last) continue;
        QPen dashed(faded(ColorToken::text, level.opacity), 1, Qt::CustomDashLine, Qt::FlatCap);
        // Dash lengths count in pen widths; at width 1 this is 3 px on, 3 px off.
        dashed.setDashPattern({3, 3});
        painter.setPen(dashed);
        painter.drawLine(QPointF(x(level.from), y(level.value)), QPointF(x(level.to), y(level.value)));
    }
    painter.restore();
}

} // namespace lumo
