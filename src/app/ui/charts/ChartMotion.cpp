/*
 * Computes an in-between frame by copying the target and pulling its heights back towards the
 * earlier chart. Marks are paired by position, bars by x and segments by index. A mark without a
 * partner of its kind keeps the target's values, while an unmatched bar segment grows from zero.
 */
#include "app/ui/charts/ChartMotion.h"

#include <map>

namespace lumo {

namespace {

// At 1 or more the target is returned as is, free of rounding; 10 to 20 at 0.25 gives 12.5.
double chartTowards(double from, double to, double t) {
    return t >= 1 ? to : from + (to - from) * t;
}

std::optional<double> chartTowards(const std::optional<double>& from, const std::optional<double>& to,
                                   double t) {
    // With no two numbers to blend, the target applies at once.
    if (!from || !to) return to;
    return chartTowards(*from, *to, t);
}

void chartMoveBars(const ChartBars& from, ChartBars& to, double t) {
    // Keyed by exact x; of two bars sharing one, the later is used.
    std::map<double, const ChartBar*> earlier;
    for (const ChartBar& bar : from.bars)
        earlier[bar.x] = &bar;
    for (ChartBar& bar : to.bars) {
        const auto found = earlier.find(bar.x);
        for (std::size_t i = 0; i < bar.segments.size(); ++i) {
            const bool had = found != earlier.end() && i < found->second->segments.size();
            bar.segments[i].first =
                chartTowards(had ? found->second->segments[i].first : 0, bar.segments[i].first, t);
        }
    }
}

void chartMoveMark(const ChartMark& from, ChartMark& to, double t) {
    if (from.index() != to.index()) return;
    if (auto* bars = std::get_if<ChartBars>(&to)) {
        chartMoveBars(std::get<ChartBars>(from), *bars, t);
    } else if (auto* rule = std::get_if<ChartRule>(&to)) {
        const auto& earlier = std::get<ChartRule>(from);
        // Vertical rules stay put, since their `at` is an x.
        if (!rule->vertical && !earlier.vertical) rule->at = chartTowards(earlier.at, rule->at, t);
    } else if (auto* band = std::get_if<ChartBand>(&to)) {
        const auto& earlier = std::get<ChartBand>(from);
        band->y0 = chartTowards(earlier.y0, band->y0, t);
        band->y1 = chartTowards(earlier.y1, band->y1, t);
    }
}

} // namespace

ChartDescription ChartMotion::between(const ChartDescription& from, const ChartDescription& to, double t) {
    ChartDescription frame = to;
    frame.y.from = chartTowards(from.y.from, to.y.from, t);
    frame.y.to = chartTowards(from.y.to, to.y.to, t);
    for (std::size_t i = 0; i < frame.marks.size() && i < from.marks.size(); ++i)
        chartMoveMark(from.marks[i], frame.marks[i], t);
    return frame;
}

} // namespace lumo
