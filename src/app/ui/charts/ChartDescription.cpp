#include "app/ui/charts/ChartDescription.h"

#include <algorithm>

namespace lumo {

ChartDescription ChartDescription::sparkline(const std::vector<int64_t>& values) {
    ChartDescription chartDescription;
    ChartLine line;
    line.color = {ColorToken::accent};
    line.areaOpacity = 0.12;
    line.lineWidth = 1.6;
    line.endDot = 4.8;
    QStringList texts;
    int64_t largest = 1;
    for (size_t i = 0; i < values.size(); ++i) {
        line.points.emplace_back(static_cast<double>(i), static_cast<double>(values[i]));
        texts << QString::number(values[i]);
        largest = std::max(largest, values[i]);
    }
    chartDescription.y.from = 0;
    chartDescription.y.to = static_cast<double>(largest);
    chartDescription.marks.emplace_back(std::move(line));
    chartDescription.accessibleName = QStringLiteral("Trend: ") + texts.join(QStringLiteral(", "));
    return chartDescription;
}

} // namespace lumo
