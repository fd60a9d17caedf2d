// The grey bars and swatches of the window's charts as painted: each stands at least 3:1 apart from
// the card it lies on, in either appearance, as the desktop's guidelines ask of marks that must be seen.
#include "SearchAndOtherDays.h"
#include "app/model/overview/ImpactLists.h"
#include "app/ui/charts/ChartLegendEntry.h"
#include "app/ui/charts/ChartView.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/overview/DownloadsChart.h"
#include "app/ui/pricing/PriceOverview.h"
#include "app/ui/visibility/VisibilityChart.h"
#include "impact/VisibilityImpact.h"
#include "pricing/PriceSuggestion.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QImage>
#include <QLayout>
#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

// The colour painted at `at` when the widget is drawn on its card.
QColor paintedColor(QWidget& widget, QPoint at) {
    QImage image(widget.size(), QImage::Format_RGB32);
    image.fill(Theme::color(ColorToken::surface));
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    return image.pixelColor(at);
}

// How far the pixel painted at `at` stands from the card it is painted on.
double paintedContrast(QWidget& widget, QPoint at) {
    return Theme::contrast(paintedColor(widget, at), Theme::color(ColorToken::surface));
}

// Where a chart's mark is drawn, in the chart's own coordinates.
QRect markRect(ChartView& view, int mark) {
    QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(&view);
    const QRect global = chart->child(mark)->rect();
    return QRect(view.mapFromGlobal(global.topLeft()), global.size());
}

// The swatch painted before the legend's or the list's label `text`.
QWidget* swatchBefore(QWidget& holder, const QString& text) {
    for (ThemedLabel* label : holder.findChildren<ThemedLabel*>()) {
        if (label->text() != text) continue;
        QLayout* row = label->parentWidget()->layout();
        const int at = row->indexOf(label);
        QWidget* before = at > 0 ? row->itemAt(at - 1)->widget() : nullptr;
        if (before && before->width() <= 14 && before->height() <= 11) return before;
    }
    return nullptr;
}

class ChartContrast : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { Appearance::shared().setOverride(GetParam()); }
    void TearDown() override { Appearance::shared().setOverride(std::nullopt); }
};

TEST_P(ChartContrast, TheDownloadsChartsBeforeBarsAndSwatch) {
    constexpr double day = 86'400;
    const double first = 1'740'787'200; // 2025-03-01
    std::vector<ImpactLists::DayDownloads> days;
    for (int i = 0; i < 4; ++i)
        days.push_back({first + i * day, 6 + i, i >= 2, false});
    ChartView view;
    view.resize(560, 180);
    view.setChart(DownloadsChart::chartDescription(days, "2.1", first + 2 * day, 7));
    view.show();
    QCoreApplication::processEvents();
    for (const int before : {1, 2})
        EXPECT_GE(paintedContrast(view, markRect(view, before).center()), 3.0) << "day " << before;
    QWidget legend;
    auto* row = new QHBoxLayout(&legend);
    row->addWidget(new ChartLegendEntry({ColorToken::faintText, 1.0, 3}, QStringLiteral("Before 2.1"), &legend));
    legend.adjustSize();
    QWidget* swatch = swatchBefore(legend, QStringLiteral("Before 2.1"));
    ASSERT_NE(swatch, nullptr);
    EXPECT_GE(paintedContrast(*swatch, swatch->rect().center()), 3.0);
}

TEST_P(ChartContrast, TheVisibilityChartsBeforeBarsBothPartsAndItsLegend) {
    VisibilityImpact analysis = searchAndOtherDays();
    analysis.days = 1;
    VisibilityChart chart;
    chart.resize(700, 300);
    chart.show(analysis);
    chart.QWidget::show();
    QCoreApplication::processEvents();
    auto& view = const_cast<ChartView&>(chart.chartView());
    const QRect bar = markRect(view, 0);
    ASSERT_GT(bar.height(), 20);
    for (const int y : {bar.bottom() - bar.height() / 8, bar.top() + bar.height() / 8})
        EXPECT_GE(paintedContrast(view, QPoint(bar.center().x(), y)), 3.0) << "at " << y;
    QWidget* swatch = swatchBefore(chart, QStringLiteral("Before"));
    ASSERT_NE(swatch, nullptr);
    EXPECT_GE(paintedContrast(*swatch, swatch->rect().center()), 3.0);
}

// Kept and hand-set prices are both grey: each is seen on the card, and the two are told apart.
TEST_P(ChartContrast, ThePriceOverviewsGreySwatchesAreSeenAndToldApart) {
    const auto row = [](const char* territory, double level, double suggested) {
        PriceSuggestion suggestion;
        suggestion.territory = territory;
        suggestion.currency = "USD";
        suggestion.level = level;
        suggestion.current = CurrentPrice{territory, "USD", PricePoint{"now", territory, 10, 10}, false};
        suggestion.suggested = PricePoint{"new", territory, suggested, suggested};
        return suggestion;
    };
    PriceOverview overview;
    overview.setSuggestions({row("JPN", 0.8, 8), row("FRA", 0.95, 10)});
    overview.resize(600, 400);
    overview.show();
    QCoreApplication::processEvents();
    QWidget* kept = swatchBefore(overview, QStringLiteral("Keep"));
    QWidget* yours = swatchBefore(overview, QStringLiteral("Set by you"));
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(yours, nullptr);
    EXPECT_GE(paintedContrast(*kept, kept->rect().center()), 3.0);
    EXPECT_GE(paintedContrast(*yours, yours->rect().center()), 3.0);
    EXPECT_GE(Theme::contrast(paintedColor(*kept, kept->rect().center()),
                              paintedColor(*yours, yours->rect().center())),
              1.3);
}

INSTANTIATE_TEST_SUITE_P(Appearances, ChartContrast, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "dark" : "light"; });

} // namespace
} // namespace lumo::testing
