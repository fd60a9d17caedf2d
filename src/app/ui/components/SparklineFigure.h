#pragma once

#include <cstddef>
#include <optional>
#include <vector>

class QPainter;
class QRectF;

namespace lumo {

// A small trend without axes, and the one drawing of it every view uses: a soft area under a line
// through the values (oldest first, evenly spaced), a dot on the newest, and, when asked, an upright
// mark at one value and dashed levels over runs of values. The scale runs from 0 to the largest
// value (never less than 1) times the headroom.
struct SparklineFigure {
    // A dashed level at `value` from the place of value `from` to that of value `to`.
    struct Level {
        double value = 0;
        std::size_t from = 0;
        std::size_t to = 0;
        double opacity = 1;
    };

    std::vector<double> values{};
    double headroom = 1;
    // One smooth curve through the values that never overshoots them (monotone cubic), in place of
    // straight segments.
    bool smooth = false;
    // A solid upright line over the whole height at the place of this value.
    std::optional<std::size_t> mark{};
    std::vector<Level> levels{};

    // The value at the top edge.
    double top() const;
    // Paints into the box in the current appearance; nothing without values.
    void paint(QPainter& painter, const QRectF& box) const;
};

} // namespace lumo
