#include "app/ui/review/ImpactSpark.h"

namespace lumo {

ImpactSpark::ImpactSpark(QWidget* parent) : ChartView(parent) {
    setFixedHeight(30);
}

void ImpactSpark::set(const ImpactSparkPoints& spark) {
    setChart(chartDescription(spark));
}

ChartDescription ImpactSpark::chartDescription(const ImpactSparkPoints& spark) {
    ChartDescription chart = ChartDescription::sparkline({});
    chart.accessibleName = tr("Daily values around the update");
    chart.y.to = spark.top();
    // Straight segments between days never overshoot them.
    auto& line = std::get<ChartLine>(chart.marks.front());
    line.endDot = 4.5;
    for (std::size_t i = 0; i < spark.points.size(); ++i)
        line.points.emplace_back(static_cast<double>(i), spark.points[i].value);
    if (spark.liveIndex)
        chart.marks.emplace_back(ChartRule{.vertical = true,
                                           .at = static_cast<double>(*spark.liveIndex),
                                           .stroke = {.color = {ColorToken::text, 0.55}}});
    const auto average = [&](ImpactSparkPoints::Kind kind, double opacity) {
        const auto span = spark.span(kind);
        const auto mean = spark.mean(kind);
        if (!span || !mean) return;
        chart.marks.emplace_back(
            ChartRule{.at = *mean,
                      .from = static_cast<double>(span->first),
                      .to = static_cast<double>(span->second),
                      .stroke = {.color = {ColorToken::text, opacity}, .dashes = {3, 3}}});
    };
    average(ImpactSparkPoints::Kind::before, 0.45);
    average(ImpactSparkPoints::Kind::after, 0.7);
    return chart;
}

} // namespace lumo
