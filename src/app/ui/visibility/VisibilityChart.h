#pragma once

#include "app/model/visibility/VisibilityChartData.h"
#include "app/ui/charts/ChartDescription.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class QHBoxLayout;
class QVariantAnimation;

namespace lumo {

class BeforeAfterBars;
class ChartView;
class ExpandBox;
class InfoTip;
class SegmentedPicker;
class ThemedLabel;

// "Day by day": one bar per reported day for the chosen measure, coloured by the day's part in the
// comparison, with the average a day on each side. The measure is the chart's own; a new analysis
// keeps it.
class VisibilityChart : public QWidget {
    Q_OBJECT
public:
    explicit VisibilityChart(QWidget* parent = nullptr);
    void show(const VisibilityImpact& analysis);
    void setMeasure(VisibilityChartData::Measure measure);
    VisibilityChartData::Measure measure() const { return measure_; }
    const ChartView& chartView() const { return *chart_; }
    // The chart, its figures and its legend, which a measure change fades.
    QWidget& measureBody() { return *body_; }
    // The bars' move to a measure drawn with the same bars, while it runs.
    QVariantAnimation* barsMove() const { return barsMove_; }

private:
    QWidget* averagesRow();
    void redraw();
    void drawChart(ChartDescription chart);
    void moveBarsFrom(const ChartDescription& drawn);
    void showLegend(const VisibilityChartData& data);

    std::optional<VisibilityImpact> analysis_;
    VisibilityChartData::Measure measure_ = VisibilityChartData::Measure::impressions;
    std::vector<InfoTip*> tips_;
    SegmentedPicker* picker_;
    QWidget* body_;
    ExpandBox* bodyBox_;
    ThemedLabel* sentence_;
    QWidget* averages_;
    ThemedLabel* changeFigure_ = nullptr;
    BeforeAfterBars* bars_ = nullptr;
    ChartView* chart_;
    ChartDescription drawn_;
    QPointer<QVariantAnimation> barsMove_;
    QWidget* legend_;
    QHBoxLayout* legendRow_;
    ThemedLabel* settleNote_;
};

} // namespace lumo
