#include "app/ui/impact/ImpactSpark.h"

#include "app/model/review/ReviewTexts.h"

namespace lumo {

ImpactSpark::ImpactSpark(const ImpactSparkPoints& spark, QWidget* parent) : Sparkline(figure(spark), parent) {
    setAccessibleName(tr("Daily values around the update"));
    // What is drawn, for a screen reader: each day's value, then the averages before and after.
    QStringList marks;
    for (const auto& point : spark.points)
        marks << tr("Day: %1, Value: %2")
                     .arg(QString::fromStdString(point.day),
                          QString::fromStdString(ReviewTexts::wholeNumberText(point.value)));
    for (const auto kind : {ImpactSparkPoints::Kind::before, ImpactSparkPoints::Kind::after})
        if (const auto mean = spark.mean(kind); mean && spark.span(kind))
            marks << tr("Avg: %1").arg(QString::fromStdString(ReviewTexts::perDayText(*mean)));
    setAccessibleDescription(marks.join(QStringLiteral("; ")));
    setFixedHeight(30);
}

SparklineFigure ImpactSpark::figure(const ImpactSparkPoints& spark) {
    SparklineFigure figure;
    figure.headroom = 1.08;
    figure.smooth = true;
    for (const auto& point : spark.points)
        figure.values.push_back(point.value);
    figure.mark = spark.liveIndex;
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
