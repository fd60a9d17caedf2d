// The kit's chart layer: a chart is prepared once from the series handed in (ranges, ticks and
// curves), and painting reads nothing else; smooth lines that never overshoot the values they pass
// through.
#include "app/ui/charts/ChartView.h"
#include "app/ui/components/Theme.h"

#include <QImage>
#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

// Day axes take x in seconds since 1970, so bars on neighbouring days stand this far apart.
constexpr double chartDay = 86'400;
// 2025-03-01, midnight UTC.
constexpr double chartMarch1 = 1'740'787'200;

// A series that counts how often it is read.
struct CountedSeries {
    std::vector<double> values;
    // Mutable because `dayBars` takes the series by const reference, and `at` still has to count
    // there.
    mutable int reads = 0;
    double at(size_t i) const {
        ++reads;
        return values[i];
    }
};

// Puts one single-segment bar on each consecutive day from March 1 and reads each value once
// through `at`, so seven values cost seven reads. The numbers are copied into the bars, and the
// description keeps no link to the series.
ChartDescription dayBars(const CountedSeries& series) {
    ChartDescription chartDescription;
    chartDescription.x.kind = ChartXAxis::Kind::days;
    chartDescription.y.visible = true;
    ChartBars bars;
    for (size_t i = 0; i < series.values.size(); ++i)
        bars.bars.push_back({.x = chartMarch1 + static_cast<double>(i) * chartDay,
                             .segments = {{series.at(i), {ColorToken::good}}}});
    chartDescription.marks.emplace_back(std::move(bars));
    return chartDescription;
}

// Looks for an exact match, so a blended edge pixel does not count: at least one pixel must carry
// the pure colour. Building a QColor from a pixel drops its alpha.
bool hasColor(const QImage& image, const QColor& color) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (QColor(image.pixel(x, y)) == color) return true;
    return false;
}

TEST(Charts, AChartFromASeriesPaintsWithoutReadingItAgain) {
    CountedSeries series{{4, 9, 2, 7, 5, 8, 3}};
    ChartView view;
    view.resize(320, 170);
    view.setChart(dayBars(series));
    // Counted after `setChart`, so reads made while describing or preparing the chart are allowed
    // and only those made by painting would show up.
    const int readsWhenBuilt = series.reads;
    series.values.clear();
    const QImage image = view.grab().toImage();
    EXPECT_EQ(series.reads, readsWhenBuilt);
    // An unchanged count would also hold for a chart that painted nothing, so the bars' colour has
    // to be in the picture too.
    EXPECT_TRUE(hasColor(image, Theme::color(ColorToken::good)));
    // The week of bars is labelled with short dates, inside the range.
    ASSERT_FALSE(view.chart().xTicks.empty());
    EXPECT_EQ(view.chart().xTicks.front().label, "Mar 1");
    for (const auto& tick : view.chart().xTicks)
        EXPECT_LE(tick.value, view.chart().xTo);
}

TEST(Charts, StackedBarsStackInTheOrderGiven) {
    ChartDescription chartDescription;
    chartDescription.y.from = 0;
    chartDescription.y.to = 100;
    // The segments fill the fixed range exactly: the first covers 0 to 30, the second 30 to 100.
    chartDescription.marks.emplace_back(
        ChartBars{.bars = {{.x = 0, .segments = {{30, {ColorToken::bad}}, {70, {ColorToken::good}}}}},
                  .span = 1,
                  .pixels = 40,
                  .cornerRadius = 0});
    ChartView view;
    view.resize(100, 100);
    view.setChart(chartDescription);
    const QImage image = view.grab().toImage();
    // Pixel rows count downwards, so row 90 of 100 lies near value 10, in the first segment, and
    // row 20 near 80, in the second. Both are well away from the seam at 30, and stacking in
    // reverse order would swap the colours. The coordinates assume one image pixel per widget
    // unit.
    EXPECT_EQ(QColor(image.pixel(50, 90)), Theme::color(ColorToken::bad));
    EXPECT_EQ(QColor(image.pixel(50, 20)), Theme::color(ColorToken::good));
}

TEST(Charts, SmoothLinesNeverOvershootTheirPoints) {
    ChartLine line;
    line.smooth = true;
    // The points have a flat stretch at 10, a dip to 2 and a second peak at 9, the places where a
    // smoothed curve tends to swing past its values.
    line.points = {{0, 0}, {1, 10}, {2, 10}, {3, 2}, {4, 9}, {5, 0}};
    ChartDescription chartDescription;
    chartDescription.marks.emplace_back(line);
    const PreparedChart chart(chartDescription);
    ASSERT_EQ(chart.curves.size(), 1U);
    const auto& controls = chart.curves[0].controls;
    ASSERT_EQ(controls.size(), line.points.size() - 1);
    // A Bézier curve stays within the hull of its end and control points, so it is enough to keep
    // both controls between the values at the two ends. From (1, 10) to (2, 10) that leaves them
    // no room but 10; the 1e-9 only absorbs rounding.
    for (size_t i = 0; i < controls.size(); ++i) {
        const double low = std::min(line.points[i].y(), line.points[i + 1].y());
        const double high = std::max(line.points[i].y(), line.points[i + 1].y());
        for (const QPointF& control : {controls[i].first, controls[i].second}) {
            EXPECT_GE(control.y(), low - 1e-9) << "between points " << i << " and " << i + 1;
            EXPECT_LE(control.y(), high + 1e-9) << "between points " << i << " and " << i + 1;
        }
    }
}

TEST(Charts, AnAutomaticValueRangeTakesInZeroAndEveryMark) {
    ChartDescription chartDescription;
    chartDescription.y.visible = true;
    chartDescription.y.suffix = "%";
    chartDescription.x.kind = ChartXAxis::Kind::categories;
    chartDescription.x.categories = {"1.0", "1.1"};
    chartDescription.marks.emplace_back(ChartBars{.bars = {{.x = 0, .segments = {{-40, {ColorToken::bad}}}},
                                                           {.x = 1, .segments = {{120, {ColorToken::good}}}}},
                                                  .span = 1,
                                                  .pixels = 56});
    const PreparedChart chart(chartDescription);
    EXPECT_LE(chart.yFrom, -40);
    EXPECT_GE(chart.yTo, 120);
    ASSERT_FALSE(chart.yTicks.empty());
    EXPECT_TRUE(chart.yTicks.front().label.endsWith('%'));
    EXPECT_EQ(chart.xTicks.size(), 2U);
    // The first category is centred on 0 and its bar spans 1, so the axis has to begin half a unit
    // earlier to hold the whole bar.
    EXPECT_EQ(chart.xFrom, -0.5);
}

// A line over the given x and y values, on a day axis.
PreparedChart dayLine(std::vector<QPointF> points) {
    ChartDescription chartDescription;
    chartDescription.x.kind = ChartXAxis::Kind::days;
    chartDescription.y.visible = true;
    chartDescription.marks.emplace_back(ChartLine{.points = std::move(points)});
    return PreparedChart(chartDescription);
}

TEST(Charts, AxesKeepAFewTicksWhateverTheirRange) {
    // A check dated in the far future, or at the last day the calendar has.
    for (const double far : {1e15, 253'402'214'400.0}) {
        // With one tick per day the nearer date would already need about 2.9 million ticks and
        // 1e15 over eleven billion, so the step has to grow with the range.
        const PreparedChart chart = dayLine({{chartMarch1, 3}, {far, 5}});
        // Asserted, not just expected, because the step below is taken from the first two ticks.
        ASSERT_GE(chart.xTicks.size(), 2U) << far;
        EXPECT_LE(chart.xTicks.size(), 12U) << far;
        // Spread over the whole range, not bunched at its start.
        const double step = chart.xTicks[1].value - chart.xTicks[0].value;
        EXPECT_LE(chart.xTicks.front().value - chart.xFrom, step) << far;
        EXPECT_LE(chart.xTo - chart.xTicks.back().value, step) << far;
    }
    // Values so large that a step of a few units no longer moves them.
    ChartDescription huge;
    huge.y.visible = true;
    // Doubles of this size lie 16 apart, so the two ends are neighbouring values. Adding 4 to 1e17
    // gives 1e17 again, and a loop that adds such a step until it passes the end would never
    // finish.
    huge.y.from = 1e17;
    huge.y.to = 1e17 + 16;
    huge.marks.emplace_back(ChartLine{.points = {{0, 1e17}, {1, 1e17 + 16}}});
    EXPECT_LE(PreparedChart(huge).yTicks.size(), 12U);
    ChartDescription manyWanted;
    manyWanted.y.visible = true;
    // A range of 1e9 has room for a million round steps of 1000, so the limit has to come from the
    // axis itself and not from the range.
    manyWanted.y.ticks = 1'000'000;
    manyWanted.marks.emplace_back(ChartLine{.points = {{0, 0}, {1, 1e9}}});
    EXPECT_LE(PreparedChart(manyWanted).yTicks.size(), 13U);
}

TEST(Charts, ValueLabelsCarryTheDecimalsTheirStepNeeds) {
    const struct {
        double top;
        QStringList labels;
    } cases[] = {
        {10, {"0", "2.5", "5", "7.5", "10"}},     {8, {"0", "2", "4", "6", "8"}},
        {100, {"0", "25", "50", "75", "100"}},    {1, {"0", "0.25", "0.5", "0.75", "1"}},
        {0.4, {"0", "0.1", "0.2", "0.3", "0.4"}}, {4000, {"0", "1000", "2000", "3000", "4000"}},
    };
    // The decimals follow the step, but trailing zeros go: steps of 2.5 give "2.5" and then "5",
    // not "5.0". With a top of 0.4, three steps of 0.1 add up to slightly more than 0.3 in binary
    // and must still read "0.3".
    for (const auto& [top, labels] : cases) {
        ChartDescription chartDescription;
        chartDescription.y.visible = true;
        chartDescription.y.from = 0;
        chartDescription.y.to = top;
        chartDescription.marks.emplace_back(ChartLine{.points = {{0, 0}, {1, top}}});
        QStringList shown;
        for (const PreparedChart::Tick& tick : PreparedChart(chartDescription).yTicks)
            shown << tick.label;
        EXPECT_EQ(shown, labels) << top;
    }
}

// An axis of whole numbers puts its marks at whole values only and writes each without decimals.
TEST(Charts, AWholeNumberAxisMarksAndWritesWholeValues) {
    const struct {
        double from;
        double to;
        QStringList labels;
    } cases[] = {
        {0, 10, {"0%", "5%", "10%"}},
        {0, 8, {"0%", "2%", "4%", "6%", "8%"}},
        {0, 1, {"0%", "1%"}},
        {0, 0.4, {"0%", "1%"}},
        {-13.5, 10, {"-20%", "-10%", "0%", "10%"}},
        {0, 100, {"0%", "50%", "100%"}},
    };
    // Steps are never below 1, so 0 to 10 goes by 5 instead of 2.5, and 0 to 0.4 is widened to end
    // at 1.
    for (const auto& [from, to, labels] : cases) {
        ChartDescription chartDescription;
        chartDescription.y.visible = true;
        chartDescription.y.wholeNumbers = true;
        chartDescription.y.suffix = QStringLiteral("%");
        // The range is left to come from the points, so the ticks may reach past them: -13.5 to 10
        // is marked in tens, starting at -20.
        chartDescription.marks.emplace_back(ChartLine{.points = {{0, from}, {1, to}}});
        QStringList shown;
        for (const PreparedChart::Tick& tick : PreparedChart(chartDescription).yTicks)
            shown << tick.label;
        EXPECT_EQ(shown, labels) << from << " to " << to;
    }
}

} // namespace
} // namespace lumo::testing
