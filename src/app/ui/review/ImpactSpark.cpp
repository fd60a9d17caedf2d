/*
 * Turns a release's daily values into the figure a Sparkline draws, with a mark at the live day
 * and a level for the mean on each side of it.
 */
#include "app/ui/review/ImpactSpark.h"

namespace lumo {

ImpactSpark::ImpactSpark(const ImpactSparkPoints& spark, QWidget* parent) : Sparkline(figure(spark), parent) {
    setAccessibleName(tr("Daily values around the update"));
    setFixedHeight(30);
}

SparklineFigure ImpactSpark::figure(const ImpactSparkPoints& spark) {
    SparklineFigure figure;
    figure.headroom = 1.08;
    for (const auto& point : spark.points)
        figure.values.push_back(point.value);
    figure.mark = spark.liveIndex;
    // A level needs both a span and a mean, so a side lacking either is left out.
    const auto average = [&](ImpactSparkPoints::Kind kind, double opacity) {
        const auto span = spark.span(kind);
        const auto mean = spark.mean(kind);
        if (span && mean) figure.levels.push_back({*mean, span->first, span->second, opacity});
    };
    average(ImpactSparkPoints::Kind::before, 0.45);
    average(ImpactSparkPoints::Kind::after, 0.7);
    return figure;
}

} // namespace lumo
