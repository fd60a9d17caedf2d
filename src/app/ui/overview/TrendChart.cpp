/*
 * Shows the weekly top 10 counts as a line chart, or a centred note while there are no points.
 * `show` picks between the two pages of a stacked layout, and `chartDescription` builds the whole
 * chart as plain data: axes, the line, then vertical rules for the release and the price changes.
 * Being static, the description can be built without a widget.
 */
#include "app/ui/overview/TrendChart.h"

#include "app/model/overview/TrendChartMarks.h"
#include "app/model/ValueTexts.h"
#include "app/ui/charts/ChartView.h"
#include "app/ui/components/ThemedLabel.h"

#include <QStackedLayout>

namespace lumo {

TrendChart::TrendChart(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("trendChart"));
    setFixedHeight(170);
    auto* stack = new QStackedLayout(this);
    view_ = new ChartView(this);
    empty_ =
        new ThemedLabel(tr("The chart fills in as Lumo checks each week."), ColorToken::secondaryText, this);
    empty_->setAlignment(Qt::AlignCenter);
    stack->addWidget(view_);
    stack->addWidget(empty_);
}

// With no points the chart view keeps its last description and is just covered by the note, so
// `view()` may still hold an older chart.
void TrendChart::show(const std::vector<TrendPoint>& points, const std::optional<Release>& release,
                      const std::vector<PriceChangeEvent>& priceChanges, double now) {
    // The cast relies on the constructor having installed a `QStackedLayout` as this widget's
    // layout.
    auto* stack = static_cast<QStackedLayout*>(layout());
    if (points.empty()) {
        stack->setCurrentWidget(empty_);
        return;
    }
    view_->setChart(chartDescription(points, release, priceChanges, now));
    stack->setCurrentWidget(view_);
}

ChartDescription TrendChart::chartDescription(const std::vector<TrendPoint>& points,
                                              const std::optional<Release>& release,
                                              const std::vector<PriceChangeEvent>& priceChanges, double now) {
    // One range serves the x axis, the choice of price markers and the spacing of their labels, so
    // the three agree.
    const auto range = TrendChartMarks::dayRange(points, release, priceChanges, now);
    ChartDescription chart;
    chart.x.kind = ChartXAxis::Kind::days;
    chart.x.from = range.lower;
    chart.x.to = range.upper;
    chart.y.visible = true;
    chart.y.from = 0;
    chart.y.to = TrendChartMarks::yTop(points);
    chart.topInset = 14;
    chart.accessibleName = tr("Keywords in the top 10, by check");
    const auto day = [](double at) { return QString::fromStdString(ValueTexts::shortDate(at)); };

    ChartLine line;
    line.color = {ColorToken::accent};
    line.areaOpacity = 0.12;
    line.lineWidth = 1.6;
    line.pointMarks = true;
    // The drawn points and the spoken texts are filled in the same pass, so index i in one belongs
    // to index i in the other.
    for (const auto& point : points) {
        line.points.emplace_back(point.day, static_cast<double>(point.top10));
        line.spokenPoints.push_back(tr("Day: %1, Top 10: %2").arg(day(point.day)).arg(point.top10));
    }
    chart.marks.emplace_back(std::move(line));

    // `release` may be empty; it is dereferenced only once `marksRelease` has said yes.
    if (TrendChartMarks::marksRelease(points, release)) {
        ChartRule rule;
        rule.vertical = true;
        rule.at = release->liveAt;
        rule.stroke = {{ColorToken::secondaryText}, 1, {3, 3}};
        rule.label = ChartText{QString::fromStdString(TrendChartMarks::releaseLabel(*release)),
                               {ColorToken::text},
                               TextStyle::caption2,
                               QFont::DemiBold};
        rule.place = RuleLabelPlace::plotTopLeading;
        // Reads `rule.label`, so the label must be set first.
        rule.spoken = tr("Live: %1, %2").arg(day(release->liveAt), rule.label->text);
        chart.marks.emplace_back(std::move(rule));
    }
    const auto markers = TrendChartMarks::priceMarkers(priceChanges, range);
    if (!markers.empty()) chart.bottomInset = 14;
    // Changes a few days apart would write their labels over each other: the first one speaks for
    // them on screen, while a screen reader hears every one.
    const double labelSpan = (range.upper - range.lower) * 0.18;
    // Measured from the last labelled marker, not the last marker, and relies on ascending times.
    // On a range 100 wide the span is 18: of markers at 10, 20 and 30, the first is labelled, 20
    // is not (10 away), and 30 is (20 away).
    std::optional<double> lastLabelled;
    for (const auto& marker : markers) {
        ChartRule rule;
        rule.vertical = true;
        rule.at = marker.at;
        rule.stroke = {{ColorToken::accent, 0.7}, 1, {1, 3}};
        if (!lastLabelled || marker.at - *lastLabelled >= labelSpan) {
            rule.label = ChartText{QString::fromStdString(marker.label), {ColorToken::secondaryText}};
            lastLabelled = marker.at;
        }
        rule.place = RuleLabelPlace::plotBottomLeading;
        rule.spoken = tr("Price change: %1, %2").arg(day(marker.at), QString::fromStdString(marker.label));
        chart.marks.emplace_back(std::move(rule));
    }
    return chart;
}

} // namespace lumo
