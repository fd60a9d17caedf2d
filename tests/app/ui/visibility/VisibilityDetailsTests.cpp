// The visibility card's finer points: where the diagnosis dot sits, how the chart turns from one
// measure to the next, and the weight of the release labels over the chart.
#include "BelowProbe.h"
#include "FirstBaselines.h"
#include "app/model/visibility/VisibilityHeaderTexts.h"
#include "app/ui/charts/ChartView.h"
#include "app/ui/components/Fades.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/visibility/DiagnosisLine.h"
#include "app/ui/visibility/FunnelStrip.h"
#include "app/ui/visibility/GainsAndDrops.h"
#include "app/ui/visibility/VisibilityChart.h"

#include <QCoreApplication>
#include <QVariantAnimation>
#include <gtest/gtest.h>
#include <map>
#include <variant>

namespace lumo::testing {
namespace {

VisibilityImpact twoReleasesMeasuredTogether() {
    VisibilityImpact analysis;
    analysis.version = "2.4";
    analysis.liveDate = "2025-03-03";
    analysis.combinedWith = VisibilityImpact::CombinedRelease{"2.3", "2025-02-28"};
    analysis.beforeDays = {"2025-03-01", "2025-03-02"};
    analysis.afterDays = {"2025-03-04"};
    using Kind = VisibilityImpact::DayTotals::Kind;
    analysis.daily = {{"2025-03-01", 100, 30, 10, 0, 2, Kind::before},
                      {"2025-03-02", 120, 40, 12, 0, 3, Kind::before},
                      {"2025-03-03", 90, 20, 9, 0, 1, Kind::live},
                      {"2025-03-04", 150, 60, 30, 0, 4, Kind::after}};
    return analysis;
}

TEST(DiagnosisLine, TheDotSitsFivePointsBelowTheSentencesTop) {
    DiagnosisLine line;
    line.show("Fewer people see the app. Check which countries dropped below, and whether their keywords "
              "lost rank.",
              Tone::bad);
    line.resize(320, line.heightForWidth(320));
    line.QWidget::show();
    auto* dot = line.findChild<StatusDot*>();
    auto* text = line.findChild<ThemedLabel*>();
    ASSERT_TRUE(dot && text);
    EXPECT_EQ(dot->geometry().top() - text->geometry().top(), 5);
}

// A link between two stages is a box of the subtle fill as tall as its lines and 10 above and below
// them, level with the middle of the taller stages.
TEST(FunnelStrip, ALinkIsItsOwnHeightInTheMiddleOfTheStages) {
    FunnelTexts texts;
    texts.caption = "per day, before → after";
    texts.stages = {
        {"Saw it in the App Store", "Impressions", "info", 100, 150, "30 → 60 from search", "info"},
        {"Opened its page", "Page views", "info", 10, 18, std::nullopt, std::nullopt}};
    texts.links = {{"opened the page", "info", 0.1, 0.12}};
    FunnelStrip strip;
    strip.resize(700, 300);
    strip.show(texts);
    strip.QWidget::show();
    QCoreApplication::processEvents();
    auto* link = strip.findChild<QWidget*>("funnelLink");
    ASSERT_NE(link, nullptr);
    const QWidget* row = link->parentWidget();
    EXPECT_EQ(link->height(), link->sizeHint().height());
    EXPECT_LT(link->height(), row->height() - 20) << "shorter than the stages";
    EXPECT_NEAR(link->geometry().center().y(), row->rect().center().y(), 1);
    QRect lines;
    for (const QWidget* part : link->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!part->isHidden()) lines = lines.united(part->geometry());
    EXPECT_EQ(lines.top(), 10);
    EXPECT_EQ(link->height() - lines.bottom() - 1, 10);
}

// A stage's figure per day and its change stand on one baseline, as do the table's title and count.
TEST(FunnelStrip, AStagesFigureAndChangeShareTheirBaseline) {
    FunnelTexts texts;
    texts.caption = "per day, before → after";
    texts.stages = {{"Saw it in the App Store", "Impressions", "info", 100, 150, std::nullopt, std::nullopt}};
    FunnelStrip strip;
    strip.resize(700, 300);
    strip.show(texts);
    strip.QWidget::show();
    QCoreApplication::processEvents();
    std::map<QString, int> baselines;
    for (const ThemedLabel* label : strip.findChildren<ThemedLabel*>())
        baselines[label->text()] = firstBaseline(strip, *label);
    ASSERT_TRUE(baselines.contains("150"));
    const auto change = std::find_if(baselines.begin(), baselines.end(),
                                     [](const auto& entry) { return entry.first.contains("%"); });
    ASSERT_NE(change, baselines.end());
    EXPECT_EQ(change->second, baselines.at("150"));
}

// Squeezed, a country's figures keep 10, a space of at least 8 and 10 from its name.
TEST(GainsAndDrops, TheFiguresKeepTheirLeastSpaceFromTheName) {
    VisibilityImpact analysis;
    CountryVisibility britain;
    britain.territory = "GB";
    britain.before.impressions = 1205;
    britain.after.impressions = 1328;
    britain.discoveryComparable = true;
    analysis.countries = {britain};
    GainsAndDrops lists;
    lists.show(analysis);
    lists.resize(420, 300);
    lists.QWidget::show();
    QCoreApplication::processEvents();
    const ThemedLabel* name = nullptr;
    const ThemedLabel* figures = nullptr;
    for (const ThemedLabel* label : lists.findChildren<ThemedLabel*>()) {
        if (label->text() == "United Kingdom") name = label;
        if (label->text() == "1205 → 1328 a day") figures = label;
    }
    ASSERT_TRUE(name && figures);
    ASSERT_NE(name->shownText(), name->text()) << "squeezed";
    EXPECT_EQ(figures->geometry().left() - name->geometry().right() - 1, 28);
}

// Only the current release's label is semibold; the earlier one is plain.
TEST(VisibilityChart, TheEarlierReleaseIsLabelledAtRegularWeight) {
    VisibilityChart chart;
    chart.resize(700, 300);
    chart.show(twoReleasesMeasuredTogether());
    std::map<QString, QFont::Weight> weights;
    for (const ChartMark& mark : chart.chartView().chart().chartDescription.marks)
        if (const auto* rule = std::get_if<ChartRule>(&mark); rule && rule->vertical && rule->label) {
            EXPECT_EQ(rule->label->style, TextStyle::caption2);
            weights[rule->label->text] = rule->label->weight;
        }
    EXPECT_EQ(weights,
              (std::map<QString, QFont::Weight>{{"2.4 live", QFont::DemiBold}, {"2.3", QFont::Normal}}));
}

// A new measure fades in under the old one with the quick spring, the chart, its figure and its
// legend together; a measure chosen again, or a chart not on screen, changes at once.
TEST(VisibilityChart, AMeasureChangeTurnsTheChartWithTheQuickSpring) {
    VisibilityChart chart;
    chart.resize(700, 400);
    chart.show(twoReleasesMeasuredTogether());
    chart.setMeasure(VisibilityChartData::Measure::pageViews);
    EXPECT_EQ(CrossFade::over(chart.measureBody()), nullptr) << "nothing to see fade off screen";

    chart.QWidget::show();
    Motion::setHeld(true);
    chart.setMeasure(VisibilityChartData::Measure::impressions);
    CrossFade* fade = CrossFade::over(chart.measureBody());
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->animation().duration(), Motion::springy().duration);
    EXPECT_EQ(chart.chartView().chart().chartDescription.accessibleName,
              "Seen per day: 110 before, 150 after")
        << "the new measure is drawn at once, under the fade";
    fade->animation().setCurrentTime(fade->animation().duration() / 4);
    EXPECT_GT(fade->strength(), 0.05) << "the old measure still shows";
    EXPECT_LT(fade->strength(), 0.95) << "and the new one shows through";
    Motion::setHeld(false);
    delete fade;

    chart.setMeasure(VisibilityChartData::Measure::impressions);
    EXPECT_EQ(CrossFade::over(chart.measureBody()), nullptr) << "the same measure again";
}

// Each day's drawn bar height, by day.
std::map<double, double> visibilityBarHeights(const VisibilityChart& chart) {
    std::map<double, double> heights;
    for (const ChartMark& mark : chart.chartView().chart().chartDescription.marks)
        if (const auto* bars = std::get_if<ChartBars>(&mark))
            for (const ChartBar& bar : bars->bars)
                heights[bar.x] = bar.segments.front().first;
    return heights;
}

// Page views and downloads draw the same bars, one a day, so a change between them moves each bar
// to its new height with the quick spring rather than fading one chart into the other.
TEST(VisibilityChart, BetweenMeasuresOfTheSameBarsTheBarsMove) {
    VisibilityImpact analysis = twoReleasesMeasuredTogether();
    analysis.downloadDays = 1; // the downloads cover the windows, so they are drawn as a comparison
    analysis.downloadBaselineDays = 2;
    VisibilityChart chart;
    chart.resize(700, 400);
    chart.show(analysis);
    chart.setMeasure(VisibilityChartData::Measure::pageViews);
    const auto pageViews = visibilityBarHeights(chart);
    chart.setMeasure(VisibilityChartData::Measure::downloads);
    const auto downloads = visibilityBarHeights(chart);
    chart.setMeasure(VisibilityChartData::Measure::pageViews);
    ASSERT_EQ(pageViews.size(), downloads.size());
    ASSERT_NE(pageViews, downloads);

    chart.QWidget::show();
    Motion::setHeld(true);
    chart.setMeasure(VisibilityChartData::Measure::downloads);
    EXPECT_EQ(CrossFade::over(chart.measureBody()), nullptr) << "no fade between the same bars";
    QVariantAnimation* move = chart.barsMove();
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->duration(), Motion::springy().duration);
    EXPECT_EQ(visibilityBarHeights(chart), pageViews) << "the bars start where they stood";
    move->setCurrentTime(move->duration() / 3);
    const auto midway = visibilityBarHeights(chart);
    for (const auto& [day, from] : pageViews)
        if (const double to = downloads.at(day); from != to) {
            EXPECT_GT(midway.at(day), std::min(from, to));
            EXPECT_LT(midway.at(day), std::max(from, to));
        }
    move->setCurrentTime(move->duration());
    EXPECT_EQ(visibilityBarHeights(chart), downloads);
    Motion::setHeld(false);
}

// The downloads sentence in place of the comparison takes the room down to its height with the same
// quick spring, so what lies below moves up rather than jumps.
TEST(VisibilityChart, TheDownloadsSentenceMovesTheRoomToItsHeightWithTheSpring) {
    VisibilityImpact analysis = twoReleasesMeasuredTogether();
    analysis.downloadsFromSales = true;
    auto* chart = new VisibilityChart;
    chart->show(analysis);
    BelowProbe page(chart, {900, 1200});
    page.runTo(1);
    const int comparison = page.belowY();
    Motion::setHeld(true);
    chart->setMeasure(VisibilityChartData::Measure::downloads);
    page.runTo(0.25);
    const int midway = page.belowY();
    page.runTo(1);
    const int sentence = page.belowY();
    Motion::setHeld(false);
    EXPECT_LT(sentence, comparison - 100) << "a sentence in place of the chart";
    EXPECT_LT(midway, comparison - 5) << "on its way with the spring";
    EXPECT_GT(midway, sentence + 5);
}

} // namespace
} // namespace lumo::testing
