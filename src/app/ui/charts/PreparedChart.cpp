#include "app/ui/charts/PreparedChart.h"

#include "app/model/ValueTexts.h"
#include "app/ui/components/MonotoneCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumo {

namespace {

constexpr double chartDay = 86'400;
// However wide a range, an axis gets no more ticks than fit beside each other.
constexpr int chartMostTicks = 12;

// The span of the marks along one axis, grown by every value handed to `take`.
struct ChartSpan {
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    void take(double value) {
        if (!std::isfinite(value)) return;
        low = std::min(low, value);
        high = std::max(high, value);
    }
    bool empty() const { return low > high; }
};

ChartSpan chartXSpan(const ChartDescription& chartDescription) {
    ChartSpan span;
    for (const ChartMark& mark : chartDescription.marks) {
        if (const auto* band = std::get_if<ChartBand>(&mark)) {
            span.take(band->x0);
            span.take(band->x1);
        } else if (const auto* bars = std::get_if<ChartBars>(&mark)) {
            for (const ChartBar& bar : bars->bars) {
                span.take(bar.x);
                span.take(bar.x + bars->span);
            }
        } else if (const auto* line = std::get_if<ChartLine>(&mark)) {
            for (const QPointF& point : line->points)
                span.take(point.x());
        } else if (const auto* rule = std::get_if<ChartRule>(&mark)) {
            if (rule->vertical) span.take(rule->at);
            if (!rule->vertical && rule->from) span.take(*rule->from);
            if (!rule->vertical && rule->to) span.take(*rule->to);
        } else if (const auto* note = std::get_if<ChartNote>(&mark)) {
            span.take(note->at.x());
        }
    }
    return span;
}

ChartSpan chartYSpan(const ChartDescription& chartDescription) {
    ChartSpan span;
    span.take(0);
    for (const ChartMark& mark : chartDescription.marks) {
        if (const auto* band = std::get_if<ChartBand>(&mark)) {
            if (band->y0) span.take(*band->y0);
            if (band->y1) span.take(*band->y1);
        } else if (const auto* bars = std::get_if<ChartBars>(&mark)) {
            for (const ChartBar& bar : bars->bars) {
                double top = 0;
                for (const auto& [value, color] : bar.segments)
                    top += value;
                span.take(top);
            }
        } else if (const auto* line = std::get_if<ChartLine>(&mark)) {
            for (const QPointF& point : line->points)
                span.take(point.y());
        } else if (const auto* rule = std::get_if<ChartRule>(&mark)) {
            if (!rule->vertical) span.take(rule->at);
        } else if (const auto* note = std::get_if<ChartNote>(&mark)) {
            span.take(note->at.y());
        }
    }
    return span;
}

// 1, 2, 2.5 or 5 times a power of ten, at least `raw`; without 2.5 and never below 1 for an axis of
// whole numbers.
double chartNiceStep(double raw, bool whole) {
    if (!(raw > 0)) return 1;
    if (whole && raw <= 1) return 1;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (factor * power >= raw && !(whole && factor == 2.5)) return factor * power;
    return 10 * power;
}

// The decimals a nice step needs so that neighbouring ticks read apart: 2.5 needs one, 0.25 two.
int chartStepDecimals(double step) {
    for (int decimals = 0; decimals < 15; ++decimals) {
        const double scaled = step * std::pow(10.0, decimals);
        if (std::abs(scaled - std::round(scaled)) < 1e-9 * scaled) return decimals;
    }
    return 15;
}

// The label of a value tick: the value with the decimals its step needs, no trailing zeros, and the
// axis's suffix.
QString chartYLabel(double value, double step, const QString& suffix, bool whole) {
    if (std::abs(value) < step * 1e-9) value = 0; // no "-0" from the sum of steps
    if (whole) {
        constexpr double reach = 9.2e18; // within a long long
        return QString::asprintf("%lld", static_cast<long long>(std::clamp(std::trunc(value), -reach, reach))) +
               suffix;
    }
    QString number = QString::number(value, 'f', chartStepDecimals(step));
    if (number.contains('.')) {
        while (number.endsWith('0'))
            number.chop(1);
        if (number.endsWith('.')) number.chop(1);
    }
    return number + suffix;
}

int chartTickCount(int wanted) {
    return std::clamp(wanted, 1, chartMostTicks);
}

// Whole days per x tick, so that about `count` ticks fall in the span; past a year, whole years of
// 364 days, as many as keep the count.
double chartDayStep(double span, int count) {
    const double days = span / chartDay / chartTickCount(count);
    for (const double step : {1.0, 2.0, 3.0, 7.0, 14.0, 28.0, 56.0, 91.0, 182.0, 364.0})
        if (step >= days) return step * chartDay;
    return std::ceil(days / 364) * 364 * chartDay;
}

// The multiples of `step` from `from` to `to`, at most `chartMostTicks` of them: a step too small for
// the magnitude of its values can no longer move them.
std::vector<double> chartTickValues(double from, double to, double step) {
    std::vector<double> values;
    const double first = std::ceil(from / step) * step;
    for (int i = 0; i < chartMostTicks; ++i) {
        const double value = first + i * step;
        if (!(value <= to + step * 1e-9)) break;
        values.push_back(value);
    }
    return values;
}

} // namespace

PreparedChart::PreparedChart(ChartDescription chart) : chartDescription(std::move(chart)) {
    if (chartDescription.x.kind == ChartXAxis::Kind::categories) {
        xFrom = -0.5;
        xTo = static_cast<double>(chartDescription.x.categories.size()) - 0.5;
        for (size_t i = 0; i < chartDescription.x.categories.size(); ++i)
            xTicks.push_back({static_cast<double>(i), chartDescription.x.categories[i]});
    } else {
        const ChartSpan span = chartXSpan(chartDescription);
        xFrom = chartDescription.x.from.value_or(span.empty() ? 0 : span.low);
        xTo = chartDescription.x.to.value_or(span.empty() ? 1 : span.high);
    }
    if (!(xTo > xFrom)) xTo = xFrom + (chartDescription.x.kind == ChartXAxis::Kind::days ? chartDay : 1);
    if (chartDescription.x.kind == ChartXAxis::Kind::days) {
        const double step = chartDayStep(xTo - xFrom, chartDescription.x.ticks);
        for (const double day : chartTickValues(xFrom, xTo, step))
            if (day <= xTo) xTicks.push_back({day, QString::fromStdString(ValueTexts::shortDate(day))});
    }

    const ChartSpan span = chartYSpan(chartDescription);
    const double low = chartDescription.y.from.value_or(span.low);
    const double high = chartDescription.y.to.value_or(span.high);
    const bool whole = chartDescription.y.wholeNumbers;
    const double step = chartNiceStep((high - low) / chartTickCount(chartDescription.y.ticks), whole);
    yFrom = chartDescription.y.from.value_or(std::floor(low / step) * step);
    yTo = chartDescription.y.to.value_or(std::ceil(high / step) * step);
    if (!(yTo > yFrom)) yTo = yFrom + 1;
    for (const double value : chartTickValues(yFrom, yTo, step))
        yTicks.push_back({value, chartYLabel(value, step, chartDescription.y.suffix, whole)});

    for (const ChartMark& mark : chartDescription.marks) {
        const auto* line = std::get_if<ChartLine>(&mark);
        curves.push_back(line && line->smooth ? Curve{monotoneCurve(line->points)} : Curve{});
    }
}

} // namespace lumo
