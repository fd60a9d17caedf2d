/*
 * Checks how the effect of a release is drawn, read aloud and kept up to date: the downloads,
 * trend and earlier-updates charts, the country bars, and the card that brings such parts
 * together. The chart and bar tests pass their data in directly and inspect the chart description,
 * the accessible names or the rendered pixels. The card tests set the state on the stage and then
 * call refresh(), which makes the card read it. The last test stores sales rows and loads them
 * through the impact model, so it must settle before it reads a result.
 */
#include "ModelFixture.h"
#include "SpokenTree.h"
#include "app/model/AppModel.h"
#include "app/model/ImpactModel.h"
#include "app/ui/charts/ChartPainter.h"
#include "app/ui/charts/ChartView.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/overview/CountryBars.h"
#include "app/ui/overview/DownloadsChart.h"
#include "app/ui/overview/EarlierUpdatesChart.h"
#include "app/ui/overview/ImpactCard.h"
#include "app/ui/overview/TrendChart.h"
#include "base/UTCDays.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QPushButton>
#include <QVariantAnimation>

namespace lumo::testing {
namespace {

// Leaves sales and currency at their defaults; a test that needs them sets them on the returned
// row.
CountryImpact impactCardRow(const std::string& code, int64_t before, int64_t after) {
    CountryImpact row;
    row.country = code;
    row.downloadsBefore = before;
    row.downloadsAfter = after;
    return row;
}

// Takes at most 11 countries, the number of codes listed. Downloads before rise by one per country
// while those after stay at 40, so FR, at index 2, goes from 32 to 40.
ReleaseImpact impactCardRelease(size_t countries) {
    ReleaseImpact impact;
    impact.version = "2.1";
    impact.liveDate = "2026-03-10";
    impact.days = 7;
    // Names just the first day before the release; the daily series test relies on the chart
    // starting there.
    impact.beforeDays = {"2026-03-03"};
    static const char* codes[] = {"US", "DE", "FR", "IT", "ES", "GB", "JP", "BR", "CA", "AU", "NL"};
    for (size_t i = 0; i < countries; ++i)
        impact.countries.push_back(impactCardRow(codes[i], 30 + static_cast<int64_t>(i), 40));
    return impact;
}

// Adds nothing to the model fixture but a name for the card tests. The charts and bars use plain
// TEST because they need no model.
class ImpactCardTest : public ModelFixture {};

TEST(DownloadsChart, TheSettleLabelStandsWhereItFitsWhole) {
    constexpr double day = 86'400;
    const double first = 1'740'787'200; // 2025-03-01
    std::vector<ImpactLists::DayDownloads> days;
    // 28 days before going live and 25 after: the band of the settle still to come is 3 days wide.
    for (int i = 0; i < 53; ++i)
        days.push_back({first + i * day, 40 + i % 7, i >= 28, false});
    const double liveDay = first + 28 * day;
    ChartView view;
    view.resize(560, 180);
    view.setChart(DownloadsChart::chartDescription(days, "2.1", liveDay, 25));
    const QRectF box(QPointF(0, 0), QSizeF(view.size()));
    const QRectF plot = ChartPainter::plotArea(box, view.chart());
    // A label can be wider than its three-day band, so its box is checked against the whole view
    // and the top of the plot, not against the band.
    const std::vector<QRectF> labels = ChartPainter::bandLabelBoxes(box, view.chart());
    ASSERT_EQ(labels.size(), 1U);
    EXPECT_TRUE(box.contains(labels[0])) << "cut at the edge";
    EXPECT_LE(labels[0].bottom(), plot.top()) << "under the bars";
}

// The names assistive technology reads for a chart's marks, in painting order.
QStringList spokenMarks(ChartView& view) {
    QStringList names;
    QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(&view);
    for (int i = 0; i < chart->childCount(); ++i)
        names << chart->child(i)->text(QAccessible::Name);
    return names;
}

TEST(DownloadsChart, EveryMarkIsReadWithTheNamesOfItsValues) {
    constexpr double day = 86'400;
    const double first = 1'740'787'200; // 2025-03-01
    std::vector<ImpactLists::DayDownloads> days;
    // Downloads are 3, 4, 5 and 6, with the release on the third day, so each side has two days to
    // average.
    for (int i = 0; i < 4; ++i)
        days.push_back({first + i * day, 3 + i, i >= 2, false});
    ChartView view;
    view.resize(560, 180);
    view.setChart(DownloadsChart::chartDescription(days, "2.1", first + 2 * day, 7));
    QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(&view);
    EXPECT_EQ(chart->role(), QAccessible::Chart);
    EXPECT_EQ(chart->text(QAccessible::Name), "First-time downloads per day");
    const QStringList marks = spokenMarks(view);
    // The band ends 28 days after the live day: March 3 + 28 is March 31. Its top is the top of
    // the scale, 15 % above the tallest bar: 6 × 1.15 = 6.9.
    EXPECT_EQ(marks.value(0), "From: Mar 4, To: Mar 31, Low: 0, High: 6.9") << "the settle still to come";
    EXPECT_EQ(marks.mid(1, 4), (QStringList{"Day: Mar 1, Downloads: 3", "Day: Mar 2, Downloads: 4",
                                            "Day: Mar 3, Downloads: 5", "Day: Mar 4, Downloads: 6"}));
    // The averages are (3 + 4) / 2 = 3.5 and (5 + 6) / 2 = 5.5. mid(5) takes everything that is
    // left, so an unexpected extra mark fails the test as well.
    EXPECT_EQ(marks.mid(5), (QStringList{"s: Mar 1, e: Mar 2, Average before: 3.5",
                                         "s: Mar 3, e: Mar 4, Average after: 5.5", "Live: Mar 3"}));
    // Child 0 is the band, so child 1 is the first bar. Accessible rectangles are in screen
    // coordinates, which is why the view is mapped to global before comparing.
    const QRect bar = chart->child(1)->rect();
    EXPECT_TRUE(QRect(view.mapToGlobal(QPoint(0, 0)), view.size()).contains(bar.center()))
        << "a bar is found where it is drawn";
}

TEST(OverviewCharts, TheTrendAndEarlierUpdatesAreNamedAndReadMarkByMark) {
    constexpr double day = 86'400;
    const double now = 1'741'046'400; // 2025-03-04
    ChartView trend;
    trend.resize(560, 170);
    Release release;
    release.version = "2.0";
    // Two days before March 4 is March 2, and the price change follows on March 3, so each mark is
    // told apart by its date.
    release.liveAt = now - 2 * day;
    PriceChangeEvent change;
    change.day = "2025-03-03";
    change.changedAt = now - day;
    trend.setChart(
        TrendChart::chartDescription({{now - 7 * day, 3, 5}, {now, 4, 5}}, release, {change}, now));
    QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(&trend);
    EXPECT_EQ(chart->text(QAccessible::Name), "Keywords in the top 10, by check");
    const QStringList marks = spokenMarks(trend);
    // Two checks, one release and one price change make four marks. The size is asserted first
    // because the lines below index into the list.
    ASSERT_EQ(marks.size(), 4);
    EXPECT_EQ(marks[0], "Day: Feb 25, Top 10: 3");
    EXPECT_EQ(marks[1], "Day: Mar 4, Top 10: 4");
    EXPECT_TRUE(marks[2].startsWith("Live: Mar 2, 2.0 live")) << marks[2].toStdString();
    EXPECT_TRUE(marks[3].startsWith("Price change: Mar 3, Price · ")) << marks[3].toStdString();

    ChartView earlier;
    earlier.resize(560, 140);
    ReleaseImpact grew;
    grew.version = "1.9";
    grew.countries = {impactCardRow("US", 20, 30)};
    // Without countries there is nothing to compare, so the change is read as a dash and not as 0
    // %.
    ReleaseImpact unknown;
    unknown.version = "1.8";
    earlier.setChart(EarlierUpdatesChart::chartDescription({grew, unknown}));
    // The releases go in with 1.9 first and are read with 1.8 first, so the chart reverses them.
    // The growth from 20 to 30 is +50%.
    EXPECT_EQ(spokenMarks(earlier),
              (QStringList{"Version: 1.8, Change: —", "Version: 1.9, Change: +50%", "Zero: 0"}));
}

// The bar heights the chart draws now, day by day.
std::vector<double> downloadsBarsDrawn(DownloadsChart& chart) {
    std::vector<double> heights;
    // The heights come from the chart description held by the view, so during an animation they
    // are the values of that moment. Marks of other kinds are skipped, and a bar must have at
    // least one segment, since the first one is read.
    for (const ChartMark& mark : chart.findChild<ChartView*>()->chart().chartDescription.marks)
        if (const auto* bars = std::get_if<ChartBars>(&mark))
            for (const ChartBar& bar : bars->bars)
                heights.push_back(bar.segments.front().first);
    return heights;
}

TEST(DownloadsChart, ANewSeriesSpringsInFromWhatIsDrawn) {
    constexpr double day = 86'400;
    const double first = 1'740'787'200; // 2025-03-01
    std::vector<ImpactLists::DayDownloads> days;
    for (int i = 0; i < 4; ++i)
        days.push_back({first + i * day, 10, i >= 2, false});
    DownloadsChart chart;
    chart.resize(560, 170);
    // Motion is held before the first show(), so the animation waits at its start and the bars can
    // be read at zero.
    Motion::setHeld(true);
    chart.show(days, "2.1", first + 2 * day, 7, std::nullopt);
    ASSERT_TRUE(chart.arrival()) << "the first series rises out of the placeholder";
    EXPECT_EQ(downloadsBarsDrawn(chart), std::vector<double>(4, 0.0));
    chart.arrival()->setCurrentTime(chart.arrival()->duration());
    EXPECT_EQ(downloadsBarsDrawn(chart), std::vector<double>(4, 10.0));
    // Removes the finished animation if its deletion was deferred, so that the next arrival()
    // cannot report the old one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Equal data must not start a new animation, otherwise each refresh of the card would set the
    // bars moving again.
    chart.show(days, "2.1", first + 2 * day, 7, std::nullopt);
    EXPECT_FALSE(chart.arrival()) << "the same series again does not move";

    // A report later: the last day grows and a new one arrives.
    days[3].downloads = 30;
    days.push_back({first + 4 * day, 20, true, false});
    chart.show(days, "2.1", first + 2 * day, 7, std::nullopt);
    ASSERT_TRUE(chart.arrival());
    // Bars already drawn start from their present height, also the last one that will grow to 30,
    // while the new fifth day starts at 0.
    EXPECT_EQ(downloadsBarsDrawn(chart), (std::vector<double>{10, 10, 10, 10, 0}));
    chart.arrival()->setCurrentTime(chart.arrival()->duration() / 2);
    const auto midway = downloadsBarsDrawn(chart);
    // At half time the unchanged first bar must not move at all, while the fourth lies between 10
    // and 30 and the fifth between 0 and 20.
    EXPECT_EQ(midway[0], 10);
    EXPECT_GT(midway[3], 10);
    EXPECT_LT(midway[3], 30);
    EXPECT_GT(midway[4], 0);
    EXPECT_LT(midway[4], 20);
    const double topMidway = *chart.findChild<ChartView*>()->chart().chartDescription.y.to;
    // The two bounds are the old and the new top of the scale: 10 × 1.15 = 11.5 and 30 × 1.15 =
    // 34.5. Lying strictly between them shows that the axis does not jump ahead of the bars.
    EXPECT_GT(topMidway, 11.5);
    EXPECT_LT(topMidway, 34.5) << "the scale moves with the bars";
    EXPECT_TRUE(spokenMarks(*chart.findChild<ChartView*>()).contains("Day: Mar 4, Downloads: 30"))
        << "read as the new series while it moves";
    chart.arrival()->setCurrentTime(chart.arrival()->duration());
    EXPECT_EQ(downloadsBarsDrawn(chart), (std::vector<double>{10, 10, 10, 30, 20}));
    Motion::setHeld(false);
}

TEST(CountryBars, EachRowIsReadWithItsTextsAndItsSales) {
    CountryBars bars;
    bars.resize(600, 200);
    // A rise from 0 has no percentage, so this row is read as "new"; the second row, from 100 to
    // 102, is read as 2%.
    CountryImpact row = impactCardRow("de", 0, 25);
    // Sales are read rounded to whole units, 12.4 as 12, and in the description, apart from the
    // downloads in the name.
    row.salesAfter = 12.4;
    row.currency = "EUR";
    bars.show({row, impactCardRow("fr", 100, 102)}, 100, {"de"}, {{"de", "German listing added"}});
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&bars);
    ASSERT_EQ(list->childCount(), 2);
    EXPECT_EQ(list->child(0)->text(QAccessible::Name), "DE Germany, German listing added, 0 → 25, new");
    EXPECT_EQ(list->child(0)->text(QAccessible::Description), "Sales 0 → 12 EUR");
    EXPECT_EQ(list->child(1)->text(QAccessible::Name), "FR France, 100 → 102, ▲ 2%");
}

// The runs of drawn pixels down one column of `image`, as (first row, length).
std::vector<std::pair<int, int>> countryBarsInkRuns(const QImage& image, int x, int from, int to) {
    std::vector<std::pair<int, int>> runs;
    // The background colour is taken from the left edge of row `from`, so nothing may be drawn at
    // that pixel.
    const QColor page = image.pixelColor(0, from);
    for (int y = from; y < to; ++y) {
        const QColor color = image.pixelColor(x, y);
        // The differences of the three colour channels are added up, and a sum of 6 or less still
        // counts as background, so slight shades do not make a run.
        const bool ink = std::abs(color.red() - page.red()) + std::abs(color.green() - page.green()) +
                             std::abs(color.blue() - page.blue()) >
                         6;
        if (!ink) continue;
        // A row directly below the last run makes it longer; any gap starts a new one. Ink in rows
        // 8 to 13 and 17 to 24 gives (8, 6) and (17, 8).
        if (!runs.empty() && runs.back().first + runs.back().second == y)
            ++runs.back().second;
        else
            runs.emplace_back(y, 1);
    }
    return runs;
}

TEST(CountryBars, TheTwoBarsStand3ApartCentredOnTheRow) {
    CountryBars bars;
    bars.resize(600, 40);
    // Equal values before and after give bars of equal length, so one pixel column near their
    // start crosses both.
    bars.show({impactCardRow("de", 50, 50)}, 100, {}, {});
    QImage image(bars.size(), QImage::Format_ARGB32);
    image.fill(Theme::color(ColorToken::surface));
    bars.render(&image, {}, {}, QWidget::DrawChildren);
    // Past the tag and the name, where both bars are drawn; the row's divider lies on its last line.
    const int aboveDivider = bars.heightForWidth(600) - 2;
    const auto runs = countryBarsInkRuns(image, 30 + 12 + 170 + 12 + 4, 0, aboveDivider);
    ASSERT_EQ(runs.size(), 2U);
    EXPECT_EQ(runs[0].second, 6) << "before";
    EXPECT_EQ(runs[1].second, 8) << "after";
    EXPECT_EQ(runs[1].first - (runs[0].first + runs[0].second), 3) << "the gap between them";
    const int above = runs[0].first;
    const int below = aboveDivider - (runs[1].first + runs[1].second);
    // The bars and their gap take 6 + 3 + 8 = 17 of the 34 rows above the divider. The remaining
    // 17 cannot be halved, so a difference of one is allowed.
    EXPECT_LE(std::abs(above - below), 1) << "the pair is centred";
}

// A row keeps 7 above and below its tallest part: the 22-point bars, or the name with the note under
// it; rows side by side share the taller one's height.
TEST(CountryBars, ARowIsItsTallestPartWithSevenAboveAndBelow) {
    CountryBars bars;
    bars.show({impactCardRow("de", 50, 50), impactCardRow("fr", 10, 12)}, 100, {}, {});
    EXPECT_EQ(bars.heightForWidth(600), 2 * (7 + 22 + 7)) << "one column, two rows of bars";
    // The height of a name with its note: one callout line, 1 pixel between, one caption line.
    const int noted = QFontMetrics(Theme::font(TextStyle::callout)).height() + 1 +
                      QFontMetrics(Theme::font(TextStyle::caption)).height();
    // The note has to make the row taller than the bars, or the heights below could not show which
    // part decides.
    ASSERT_GT(noted, 22);
    bars.show({impactCardRow("de", 50, 50), impactCardRow("fr", 10, 12)}, 100, {}, {{"fr", "French added"}});
    // In one column each row keeps its own height, so the row without a note stays at 36.
    EXPECT_EQ(bars.heightForWidth(600), (7 + 22 + 7) + (7 + noted + 7));
    EXPECT_EQ(bars.heightForWidth(1200), 7 + noted + 7) << "side by side, the line takes the taller";
}

TEST_F(ImpactCardTest, StatesFollowTheVendorNumberTheImpactAndTheLoad) {
    makeModel();
    ImpactCard card(model());
    card.refresh();
    // With no vendor number set, the card offers the button to add one.
    EXPECT_EQ(card.findChild<QPushButton*>()->text(), "Add vendor number…");
    EXPECT_TRUE(card.findChild<QPushButton*>()->isVisibleTo(&card));

    stage().setVendorNumber("8");
    stage().setImpactLoading(true);
    stage().setSalesStatus("Read 3 days");
    // The sales status is already set here, but while loading the card shows the loading text; the
    // status appears after the load has ended.
    card.refresh();
    EXPECT_EQ(card.waitingText().text(), "Reading sales reports…");
    stage().setImpactLoading(false);
    card.refresh();
    EXPECT_EQ(card.waitingText().text(), "Read 3 days");

    stage().setImpact(impactCardRelease(2));
    // The series is empty and carries a reason, which the chart shows in its place after a dash.
    stage().setImpactDaily({{}, "No sales reports to draw yet"});
    card.refresh();
    EXPECT_TRUE(card.summary().text().startsWith("First downloads in the 7 days since 2.1 went live"));
    EXPECT_FALSE(card.chart().showsChart());
    EXPECT_EQ(card.chart().missingLabel().text(), "— No sales reports to draw yet");
    // The box in place of the chart has rounded 8-point corners: its corner pixel is the page's.
    card.resize(700, 900);
    card.show();
    QCoreApplication::processEvents();
    // grab() is not const while placeholder() returns a const reference, hence the cast.
    const QImage box = const_cast<QWidget&>(card.chart().placeholder()).grab().toImage();
    const QColor fill = Theme::color(ColorToken::subtleFill);
    EXPECT_EQ(box.pixelColor(box.width() / 2, box.height() / 2), fill);
    EXPECT_NE(box.pixelColor(0, 0), fill) << "a square corner";
    EXPECT_NE(box.pixelColor(box.width() - 1, box.height() - 1), fill);
}

TEST_F(ImpactCardTest, TheFirstDownloadsLineLeadsWithASymbolThatIsNotRead) {
    makeModel();
    stage().setVendorNumber("8");
    ReleaseImpact impact = impactCardRelease(1);
    // Peru goes from 0 to 2 downloads, few enough to be named in the line for first downloads.
    impact.countries.push_back(impactCardRow("PE", 0, 2));
    stage().setImpact(impact);
    ImpactCard card(model());
    card.refresh();
    card.show();
    QWidget& line = card.firstDownloadsLine();
    ASSERT_TRUE(line.isVisible());
    // Section titles are in the subheadline style, semibold, beside their caption.
    for (const ThemedLabel* label : card.findChildren<ThemedLabel*>())
        if (label->text() == "Every country") {
            EXPECT_EQ(label->font().pixelSize(), Theme::font(TextStyle::subheadline).pixelSize());
            EXPECT_EQ(label->font().weight(), QFont::DemiBold);
        }
    // The list has exactly one entry, so the symbol in front adds no spoken name of its own.
    EXPECT_EQ(spokenNames(line), QStringList{"1 more country had its first download or two: Peru"});
    EXPECT_NE(line.findChild<SymbolView*>(), nullptr) << "the sparkles symbol, drawn, not typed";
}

TEST_F(ImpactCardTest, ShowAllKeepsItsChoiceAcrossModelChanges) {
    makeModel();
    stage().setVendorNumber("8");
    stage().setImpact(impactCardRelease(9));
    ImpactCard card(model());
    card.refresh();
    // The list is cut to 8 rows, so nine countries are the smallest number that brings up the
    // button.
    EXPECT_EQ(card.everyCountry().rowCount(), 8u);
    EXPECT_EQ(card.showAllButton().text(), "All 9 countries");
    card.showAllButton().click();
    EXPECT_EQ(card.everyCountry().rowCount(), 9u);
    EXPECT_EQ(card.showAllButton().text(), "Show fewer");

    stage().setImpact(impactCardRelease(11));
    card.refresh();
    // All 11 rows show at once: the choice to see everything belongs to the card and also covers
    // countries that arrive later.
    EXPECT_EQ(card.everyCountry().rowCount(), 11u);

    // A reload empties the impact before the card's queued refresh: a press in between is kept.
    stage().setImpact(std::nullopt);
    card.showAllButton().click();
    stage().setImpact(impactCardRelease(11));
    card.refresh();
    // The card was open, so the press made while the impact was empty closed it: 8 rows again, not
    // 11.
    EXPECT_EQ(card.everyCountry().rowCount(), 8u);
    EXPECT_EQ(card.showAllButton().text(), "All 11 countries");
}

TEST_F(ImpactCardTest, DailySeriesIsReadWithTheImpactOrSaysWhatIsMissing) {
    const TrackedApp app = addApp("a", "Alpha");
    makeModel();
    model().start();
    settle();
    model().setSelectedAppID(app.id);
    settle();
    stage().setVendorNumber("8");
    stage().setImpact(impactCardRelease(1));
    model().impact().loadImpactCard();
    settle();
    // The app has no SKU yet, so the sales rows cannot be matched to it, and the reason is given
    // in place of days.
    EXPECT_TRUE(model().impact().impactDaily().days.empty());
    EXPECT_EQ(model().impact().impactDaily().missing,
              "Lumo doesn't know this app's SKU yet, which sales reports are keyed by");

    server->setAppSetting(app.id, "sku", "alpha", 0);
    SalesRow row;
    row.date = "2026-03-11";
    row.sku = "alpha";
    row.productType = "1";
    row.units = 6;
    row.country = "US";
    // The row is found because its vendor number and SKU are the same as those set on the stage
    // and on the app.
    server->saveSalesDay("8", "2026-03-11", {row});
    model().impact().loadImpactCard();
    // The load finishes later, so the days are read after settling; before that they could still
    // be those of the first load.
    settle();
    const auto& days = model().impact().impactDaily().days;
    EXPECT_FALSE(model().impact().impactDaily().missing);
    // March 3 to 9 are the seven days before going live on March 10, and March 10 to 16 the seven
    // from then on.
    ASSERT_EQ(days.size(), 14u) << "the before days from the first one, and seven after";
    EXPECT_EQ(days.front().day, *UTCDays::parse("2026-03-03"));
    // Index 8 is March 3 + 8 days = March 11, the day of the one stored sales row with its 6
    // units, and it lies after the release.
    EXPECT_EQ(days[8].downloads, 6);
    EXPECT_TRUE(days[8].after);
}

} // namespace
} // namespace lumo::testing
