#pragma once

#include "app/ui/charts/ChartDescription.h"
#include "pricing/PriceChangeEvent.h"
#include "store/Release.h"
#include "store/TrendPoint.h"

#include <QWidget>
#include <optional>
#include <vector>

namespace lumo {

class ChartView;
class ThemedLabel;

// How many keywords ranked in the top 10 at each weekly check, with the last update's live day
// dashed and the days prices changed dotted. Before the first check it says the chart fills in.
class TrendChart : public QWidget {
    Q_OBJECT
public:
    explicit TrendChart(QWidget* parent = nullptr);
    void show(const std::vector<TrendPoint>& points, const std::optional<Release>& release,
              const std::vector<PriceChangeEvent>& priceChanges, double now);

    // The chart for points that are not empty.
    static ChartDescription chartDescription(const std::vector<TrendPoint>& points,
                                             const std::optional<Release>& release,
                                             const std::vector<PriceChangeEvent>& priceChanges, double now);
    const ChartView& view() const { return *view_; }

private:
    ChartView* view_;
    ThemedLabel* empty_;
};

} // namespace lumo
