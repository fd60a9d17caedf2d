#pragma once

#include "app/model/ImpactTiles.h"
#include "app/ui/charts/ChartView.h"

namespace lumo {

// The ranks tile's sparkline of keywords in the top 10: a soft area and a line through the days, a
// dot on the newest, a mark at the first day since the update and dashed averages before and after.
class ImpactSpark : public ChartView {
    Q_OBJECT
public:
    explicit ImpactSpark(QWidget* parent = nullptr);
    void set(const ImpactSparkPoints& spark);

    static ChartDescription chartDescription(const ImpactSparkPoints& spark);
};

} // namespace lumo
