#pragma once

#include "app/model/impact/ImpactTiles.h"
#include "app/ui/components/Sparkline.h"

namespace lumo {

// The ranks tile's sparkline of keywords in the top 10: a soft area and a line through the days, a
// dot on the newest, a mark at the first day since the update and dashed averages before and after.
class ImpactSpark : public Sparkline {
    Q_OBJECT
public:
    explicit ImpactSpark(const ImpactSparkPoints& spark, QWidget* parent = nullptr);

    // The highest day stays 8 % below the top edge.
    static SparklineFigure figure(const ImpactSparkPoints& spark);
};

} // namespace lumo
