#pragma once

#include "app/ui/charts/ChartDescription.h"

#include <QWidget>
#include <optional>

namespace lumo {

// One key of a chart's legend: an 11-point rounded swatch, or a 14-point line of the given width,
// then its caption.
class ChartLegendEntry : public QWidget {
    Q_OBJECT
public:
    ChartLegendEntry(ChartColor color, const QString& label, QWidget* parent,
                     std::optional<double> lineWidth = std::nullopt);
};

} // namespace lumo
