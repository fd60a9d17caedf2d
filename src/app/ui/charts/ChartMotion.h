#pragma once

#include "app/ui/charts/ChartDescription.h"

namespace lumo {

// A frame on the way from one chart to another of the same shape, for moving rather than fading:
// bars at the same place grow or shrink (a bar new to the chart grows from nothing), and the scale's
// top, horizontal rules and bands move to their new heights. Everything else is the target's.
struct ChartMotion {
    ChartMotion() = delete;

    // `t` 0 gives `from`'s heights, 1 gives `to`.
    static ChartDescription between(const ChartDescription& from, const ChartDescription& to, double t);
};

} // namespace lumo
