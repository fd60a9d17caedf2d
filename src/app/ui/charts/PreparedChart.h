#pragma once

#include "app/ui/charts/ChartDescription.h"

#include <QString>
#include <vector>

namespace lumo {

// A chart made ready to paint: the ranges and ticks of its axes and the curve of each smooth line,
// worked out once when the chart is handed in, so painting only maps values to pixels.
struct PreparedChart {
    struct Tick {
        double value;
        QString label;
    };
    // The two control points between a smooth line's point i and i + 1, in data units.
    struct Curve {
        std::vector<std::pair<QPointF, QPointF>> controls;
    };

    ChartDescription chartDescription;
    double xFrom = 0;
    double xTo = 1;
    double yFrom = 0;
    double yTo = 1;
    std::vector<Tick> xTicks;
    std::vector<Tick> yTicks;
    // One per mark; empty but for smooth lines.
    std::vector<Curve> curves;

    explicit PreparedChart(ChartDescription chart = {});
};

} // namespace lumo
