// Pictures of the kit's table, symbols and charts in light and dark, written to LUMO_GALLERY_DIR
// when it is set, for a person to look at.
#include "app/ui/charts/ChartView.h"
#include "app/ui/components/Sparkline.h"
#include "app/ui/components/Surfaces.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/impact/ImpactSpark.h"
#include "app/ui/table/SortableTable.h"
#include "app/ui/table/SortableTableModel.h"
#include "app/ui/table/TableSortProxy.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

// Seconds in a day. The day charts place everything at galleryMarch1 plus a number of these, so
// whole numbers fall on midnight UTC.
constexpr double galleryDay = 86'400;
// 2025-03-01, midnight UTC.
constexpr double galleryMarch1 = 1'740'787'200;

// One table row. The tone is set by hand and not worked out from before and after, and a missing
// score or an empty trend is allowed.
struct GalleryCountry {
    std::string code;
    std::string name;
    int before;
    int after;
    Tone tone;
    std::optional<int> score;
    std::vector<int64_t> trend;
};

class GalleryCountries : public RowTableModel<GalleryCountry> {
public:
    // The position of a column here is the number rowCell switches on, and its second entry is the
    // key rowSortValue compares. Trend and Live have an empty key, which matches nothing there.
    // Reordering the columns means reordering the switch too.
    GalleryCountries()
        : RowTableModel<GalleryCountry>({{"Country", "country", false, Qt::AlignLeft, 0},
                                         {"Seen", "seen", true, Qt::AlignRight, 110},
                                         {"Change", "change", true, Qt::AlignLeft, 110},
                                         {"Score", "score", true, Qt::AlignLeft, 120},
                                         {"Trend", "", false, Qt::AlignLeft, 90},
                                         {"Live", "", false, Qt::AlignHCenter, 50}}) {}

protected:
    TableCell rowCell(const GalleryCountry& row, int column) const override {
        switch (column) {
        case 0:
            return TableCell::plain(QString::fromStdString(row.code + "  " + row.name));
        case 1:
            return TableCell::plain(QStringLiteral("%1 → %2").arg(row.before).arg(row.after),
                                    ColorToken::secondaryText);
        case 2:
            // The word follows the tone alone: Japan goes from 95 to 97, but its tone is none, so
            // the pill reads "same".
            return TableCell::pill(row.tone == Tone::good  ? "up"
                                   : row.tone == Tone::bad ? "down"
                                                           : "same",
                                   row.tone);
        case 3:
            // A country without a score passes nullopt, and the bar gets this text to show in its
            // place.
            return TableCell::bar(row.score, ColorToken::accent, "no score yet");
        case 4:
            return TableCell::sparkline(row.trend);
        // Column 5 ends up here. Only a bad tone gives the cross, so a row with no tone shows the
        // check mark.
        default:
            return TableCell::symbol(row.tone == Tone::bad ? "xmark.circle.fill" : "checkmark.circle.fill",
                                     row.tone == Tone::bad ? ColorToken::bad : ColorToken::good);
        }
    }
    // Gives the value a row sorts by, which can differ from what its cell shows: "seen" shows two
    // numbers but sorts by the later one. Nullopt means the row has nothing to sort by under that
    // key.
    std::optional<SortValue> rowSortValue(const GalleryCountry& row, const std::string& key) const override {
        if (key == "country") return SortValue::text(row.name);
        if (key == "seen") return SortValue::number(row.after);
        // The share of change needs a start above zero, or it would divide by zero. Brazil starts
        // at 0, so it fails this test and ends at nullopt. The cast to double matters, since 95 /
        // 420 in whole numbers would be 0 and not about 0.23.
        if (key == "change" && row.before > 0)
            return SortValue::number(double(row.after - row.before) / row.before);
        if (key == "score" && row.score) return SortValue::number(*row.score);
        return std::nullopt;
    }
};

// Builds the table page and returns it without a parent, so the caller owns it. The table works on
// the caller's rows, which therefore have to outlive the page.
QWidget* galleryTable(GalleryCountries& rows) {
    // The rows cover the cases the cells tell apart: all three tones, a missing score for Japan,
    // and for Brazil a start of 0 with an empty trend.
    rows.setRows({{"US", "United States", 420, 515, Tone::good, 82, {3, 5, 4, 7, 9, 8}},
                  {"DE", "Germany", 210, 190, Tone::bad, 64, {6, 5, 5, 4, 3, 3}},
                  {"JP", "Japan", 95, 97, Tone::none, std::nullopt, {2, 2, 3, 2, 2, 3}},
                  {"FR", "France", 130, 168, Tone::good, 38, {1, 2, 2, 4, 5, 6}},
                  {"BR", "Brazil", 0, 12, Tone::good, 71, {}}});
    // Drops any sort remembered under this table's name before the table is made, so the picture
    // does not depend on what ran earlier.
    TableSort::remembered().erase("gallery");
    auto* page = new FilledArea(ColorToken::background);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(20, 20, 20, 20);
    auto* card = new CardSurface(page);
    auto* inside = new QVBoxLayout(card);
    inside->setContentsMargins(1, 8, 1, 1);
    // This default sort is the one the reset link's text, "Seen, most first", describes; change
    // the two together.
    auto* table = new SortableTable("gallery", {"seen", false}, rows, card);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(12, 0, 12, 0);
    top->addWidget(
        new ThemedLabel("Every country", ColorToken::secondaryText, Theme::font(12, QFont::DemiBold), card));
    // The stretch takes up the spare width and pushes the reset link to the right edge.
    top->addStretch(1);
    top->addWidget(table->makeReset("Seen, most first", card));
    inside->addLayout(top);
    inside->addWidget(table);
    // Away from the default, so the reset link shows.
    table->proxy().setTableSort({"change", false});
    // Taken once the rows are in place, so the table is as tall as its content and the picture
    // shows every row.
    table->setFixedHeight(table->fullHeight());
    column->addWidget(card);
    page->resize(760, 300);
    return page;
}

// Lays out every symbol the kit lists, each with its name, so a new symbol appears here by itself.
// The page's size is fixed, though, and may need to grow with the list.
QWidget* gallerySymbols() {
    auto* page = new FilledArea(ColorToken::surface);
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);
    const QStringList names = Symbols::names();
    const ColorToken tints[] = {ColorToken::text, ColorToken::accent, ColorToken::good, ColorToken::bad};
    for (int i = 0; i < names.size(); ++i) {
        auto* cell = new QHBoxLayout;
        // The tint repeats every four symbols and the grid is four wide, so each column keeps one
        // colour: symbol 5 sits in row 1, column 1, in the accent colour.
        cell->addWidget(new SymbolView(names[i], tints[i % 4], 44, page));
        cell->addWidget(
            new ThemedLabel(names[i], ColorToken::secondaryText, Theme::font(TextStyle::caption2), page), 1);
        // The grid takes ownership of the inner layout here; the widgets in it already belong to
        // the page.
        grid->addLayout(cell, i / 4, i % 4);
    }
    page->resize(860, 760);
    return page;
}

// Shared by the chart labels below so they all use the same text style; colour and weight are left
// to the caller.
ChartText galleryText(const QString& text, ColorToken color = ColorToken::secondaryText,
                      QFont::Weight weight = QFont::Normal) {
    return {text, {color}, TextStyle::caption2, weight};
}

ChartDescription galleryTrend() {
    ChartDescription chartDescription;
    chartDescription.x.kind = ChartXAxis::Kind::days;
    chartDescription.x.from = galleryMarch1 - 2 * galleryDay;
    // The last point falls on day 6 * 7 = 42, so the axis runs one day past it, as it begins two
    // days ahead of the first.
    chartDescription.x.to = galleryMarch1 + 43 * galleryDay;
    chartDescription.y.visible = true;
    chartDescription.y.from = 0;
    chartDescription.y.to = 14;
    chartDescription.topInset = 14;
    chartDescription.bottomInset = 14;
    ChartLine line;
    line.color = {ColorToken::accent};
    line.areaOpacity = 0.12;
    line.pointMarks = true;
    // One value for each week the loop below runs through; the two counts must stay equal, or the
    // loop reads past the array.
    const int top10[] = {3, 4, 4, 6, 9, 11, 12};
    for (int week = 0; week < 7; ++week)
        line.points.emplace_back(galleryMarch1 + week * 7 * galleryDay, top10[week]);
    chartDescription.marks.emplace_back(line);
    // Day 17 counted from March 1 is March 18, the date in the label. Moving the line means
    // changing the text by hand.
    chartDescription.marks.emplace_back(
        ChartRule{.vertical = true,
                  .at = galleryMarch1 + 17 * galleryDay,
                  .stroke = {.color = {ColorToken::secondaryText}, .dashes = {3, 3}},
                  .label = galleryText("2.1 live · Mar 18", ColorToken::text, QFont::DemiBold)});
    // Day 30 falls between the points on days 28 and 35. Its label goes to the bottom of the plot,
    // where the line before it keeps the default place.
    chartDescription.marks.emplace_back(
        ChartRule{.vertical = true,
                  .at = galleryMarch1 + 30 * galleryDay,
                  .stroke = {.color = {ColorToken::accent, 0.7}, .dashes = {1, 3}},
                  .label = galleryText("Price · Pro yearly"),
                  .place = RuleLabelPlace::plotBottomLeading});
    return chartDescription;
}

ChartDescription galleryDownloads() {
    ChartDescription chartDescription;
    chartDescription.x.kind = ChartXAxis::Kind::days;
    chartDescription.y.visible = true;
    chartDescription.y.from = 0;
    // 40 is the tallest bar, on day 5, and the axis ends 15% above it, at 46.
    chartDescription.y.to = 1.15 * 40;
    chartDescription.topInset = 12;
    // Day 14, where the update went live. The bars' colours do not read it but test for index 14
    // themselves, so both have to move together.
    const double live = galleryMarch1 + 14 * galleryDay;
    // Begins half a day past the last bar, on day 20, and ends 28 days after the update, on day
    // 42, where there are no bars yet.
    chartDescription.marks.emplace_back(ChartBand{.x0 = galleryMarch1 + 20.5 * galleryDay,
                                                  .x1 = live + 28 * galleryDay,
                                                  .fill = {ColorToken::accent, 0.06},
                                                  .label = galleryText("28-day settle, still to come")});
    ChartBars bars;
    // 21 values, one for each turn of the loop below.
    const int downloads[] = {18, 22, 19, 25, 21, 40, 20, 23, 19, 24, 22,
                             20, 21, 23, 27, 30, 24, 19, 33, 29, 31};
    for (int i = 0; i < 21; ++i) {
        const bool after = i >= 14;
        // The order of the tests decides the colour. Day 5 is picked out first and drawn faintest,
        // then the other days before the update are plain grey, and only later days are held
        // against 21.7: day 16 with 24 is good, day 17 with 19 is bad.
        const ChartColor color = i == 5                 ? ChartColor{ColorToken::faintText, 0.3}
                                 : !after               ? ChartColor{ColorToken::faintText}
                                 : downloads[i] >= 21.7 ? ChartColor{ColorToken::good}
                                                        : ChartColor{ColorToken::bad, 0.85};
        bars.bars.push_back(
            {.x = galleryMarch1 + i * galleryDay, .segments = {{double(downloads[i]), color}}});
    }
    chartDescription.marks.emplace_back(bars);
    // The level 21.7 is the same number the bars are compared with, so the dashed line shows where
    // good turns to bad.
    chartDescription.marks.emplace_back(
        ChartRule{.at = 21.7,
                  .from = galleryMarch1,
                  .to = live,
                  .stroke = {.color = {ColorToken::secondaryText}, .width = 1.5, .dashes = {4, 3}}});
    // The seven bars from the update on add up to 193, and 193 / 7 is about 27.6. The number is
    // written out, so it does not follow the bars if they change.
    chartDescription.marks.emplace_back(ChartRule{.at = 27.6,
                                                  .from = live,
                                                  .to = live + 7 * galleryDay,
                                                  .stroke = {.color = {ColorToken::good}, .width = 2}});
    chartDescription.marks.emplace_back(
        ChartRule{.vertical = true,
                  .at = live,
                  .stroke = {.color = {ColorToken::text, 0.5}, .dashes = {3, 3}},
                  .label = galleryText("2.1 live", ColorToken::text, QFont::DemiBold)});
    return chartDescription;
}

ChartDescription galleryVisibility() {
    ChartDescription chartDescription;
    chartDescription.x.kind = ChartXAxis::Kind::days;
    chartDescription.x.ticks = 8;
    chartDescription.y.visible = true;
    chartDescription.y.from = 0;
    chartDescription.y.to = 230;
    chartDescription.topInset = 14;
    ChartBars bars;
    for (int i = 0; i < 24; ++i) {
        const bool after = i > 12;
        // Makes uneven but repeatable heights: day 1 gives 120 + 37 = 157 and day 13 gives 120 +
        // 481 % 60 + 40 = 161. Apart from the spike of 500 on day 6, every value stays below 220
        // and so under the axis top of 230.
        const double seen = i == 6 ? 500 : 120 + (i * 37) % 60 + (after ? 40 : 0);
        const double search = seen * 0.4;
        const ColorToken tone = i == 12 ? ColorToken::faintText
                                : after ? ColorToken::good
                                        : ColorToken::faintText;
        // Picks out the spike on day 6 and the update on day 12 before the plain split into before
        // and after, so these two days keep an opacity of their own.
        const double opacity = i == 6 ? 0.25 : i == 12 ? 0.4 : after ? 0.38 : 0.45;
        // Two stacked parts: search, then the rest in the same colour but lighter, except on days
        // 6 and 12, where both share one opacity. Each part is capped at 230 by itself: on day 6
        // search stays at 200 and the rest drops from 300 to 230.
        bars.bars.push_back({.x = galleryMarch1 + i * galleryDay,
                             .segments = {{std::min(search, 230.0), {tone, opacity}},
                                          {std::min(seen - search, 230.0),
                                           {tone, i == 12 || i == 6 ? opacity
                                                  : after           ? 0.2
                                                                    : 0.25}}}});
    }
    chartDescription.marks.emplace_back(bars);
    // The capped bar no longer shows its true height, so the value is written at the top of the
    // axis, half a day into day 6.
    chartDescription.marks.emplace_back(
        ChartNote{.at = {galleryMarch1 + 6.5 * galleryDay, 230}, .text = galleryText("500↑")});
    // The before level ends where day 12 begins and the after level starts where day 13 begins, so
    // the day of the update belongs to neither. Day 24 is the end of the last bar's day.
    const double beforeTo = galleryMarch1 + 12 * galleryDay;
    const double afterFrom = galleryMarch1 + 13 * galleryDay;
    const double afterTo = galleryMarch1 + 24 * galleryDay;
    chartDescription.marks.emplace_back(
        ChartRule{.at = 148,
                  .from = galleryMarch1,
                  .to = beforeTo,
                  .stroke = {.color = {ColorToken::secondaryText}, .width = 3, .roundCaps = true},
                  .label = galleryText("before 148/day", ColorToken::secondaryText, QFont::DemiBold),
                  .place = RuleLabelPlace::aboveStart});
    // Shades the gain between the two levels, 148 and 191. Its edges are the two lines that
    // follow, and the label's 29% is 43 / 148, so all these numbers change together.
    chartDescription.marks.emplace_back(
        ChartBand{.x0 = afterFrom, .x1 = afterTo, .y0 = 148, .y1 = 191, .fill = {ColorToken::good, 0.16}});
    chartDescription.marks.emplace_back(
        ChartRule{.at = 148,
                  .from = afterFrom,
                  .to = afterTo,
                  .stroke = {.color = {ColorToken::secondaryText, 0.6}, .dashes = {3, 3}}});
    chartDescription.marks.emplace_back(
        ChartRule{.at = 191,
                  .from = afterFrom,
                  .to = afterTo,
                  .stroke = {.color = {ColorToken::good}, .width = 3, .roundCaps = true},
                  .label = galleryText("after 191/day · ▲ 29%", ColorToken::goodText, QFont::Bold),
                  .place = RuleLabelPlace::aboveEnd});
    // Half a day into day 12, the middle of the gap between the two levels.
    chartDescription.marks.emplace_back(
        ChartRule{.vertical = true,
                  .at = galleryMarch1 + 12.5 * galleryDay,
                  .stroke = {.color = {ColorToken::text, 0.5}, .dashes = {3, 3}},
                  .label = galleryText("2.1 live", ColorToken::text, QFont::DemiBold)});
    return chartDescription;
}

ChartDescription galleryEarlierUpdates() {
    ChartDescription chartDescription;
    chartDescription.x.kind = ChartXAxis::Kind::categories;
    // Bars and notes use a category's place in this list as their x, so 0 is "1.4" and 3 is
    // "2.0.1".
    chartDescription.x.categories = {"1.4", "1.5", "2.0", "2.0.1"};
    chartDescription.y.visible = true;
    chartDescription.y.suffix = "%";
    chartDescription.topInset = 14;
    chartDescription.bottomInset = 14;
    // Three bars for four categories. One bar is negative and hangs below the zero line, so the
    // chart leaves an inset at the bottom as well as at the top.
    chartDescription.marks.emplace_back(
        ChartBars{.bars = {{0, {{18, {ColorToken::good}}}, galleryText("+18%")},
                           {1, {{-24, {ColorToken::bad}}}, galleryText("-24%")},
                           {2, {{2, {ColorToken::faintText}}}, galleryText("+2%")}},
                  .span = 1,
                  .pixels = 56,
                  .cornerRadius = 3});
    // The last category has no bar, and a dash on the zero line marks that it has no result.
    chartDescription.marks.emplace_back(
        ChartNote{.at = {3, 0}, .text = galleryText("—", ColorToken::faintText)});
    chartDescription.marks.emplace_back(ChartRule{.at = 0, .stroke = {.color = {ColorToken::faintText}}});
    return chartDescription;
}

ImpactSparkPoints galleryImpactSpark() {
    ImpactSparkPoints spark;
    const int values[] = {6, 7, 6, 8, 7, 9, 12, 13, 11, 14};
    // Ten points on ten days in a row, March 10 to 19. Starting at 10 keeps the day at two digits,
    // so the date needs no zero in front.
    for (int i = 0; i < 10; ++i)
        spark.points.push_back({static_cast<double>(values[i]),
                                i < 5 ? ImpactSparkPoints::Kind::before : ImpactSparkPoints::Kind::after,
                                "2025-03-" + std::to_string(10 + i)});
    // The index of the first point marked as after; it has to agree with the i < 5 test above.
    spark.liveIndex = 5;
    return spark;
}

// Wraps a description in a view owned by the given parent. The shared height keeps the big charts
// alike whatever they hold.
QWidget* galleryChartView(const ChartDescription& chartDescription, QWidget* parent) {
    auto* view = new ChartView(parent);
    view->setChart(chartDescription);
    view->setFixedHeight(170);
    return view;
}

QWidget* galleryCharts() {
    auto* page = new FilledArea(ColorToken::background);
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(20, 20, 20, 20);
    grid->setSpacing(16);
    // Each entry holds a function and not a finished widget, because the view needs its card as
    // parent and the card is only made in the loop below.
    const std::pair<const char*, std::function<QWidget*(QWidget*)>> charts[] = {
        {"Trend: keywords in the top 10",
         [](QWidget* card) { return galleryChartView(galleryTrend(), card); }},
        {"Downloads around an update",
         [](QWidget* card) { return galleryChartView(galleryDownloads(), card); }},
        {"Day by day, seen", [](QWidget* card) { return galleryChartView(galleryVisibility(), card); }},
        {"Earlier updates", [](QWidget* card) { return galleryChartView(galleryEarlierUpdates(), card); }},
        {"Sparkline",
         [](QWidget* card) {
             auto* spark = new Sparkline({{3, 5, 4, 7, 6, 9, 8}}, card);
             spark->setFixedHeight(40);
             return spark;
         }},
        {"Impact sparkline", [](QWidget* card) { return new ImpactSpark(galleryImpactSpark(), card); }},
    };
    int i = 0;
    for (const auto& [title, makeView] : charts) {
        auto* card = new CardSurface(page);
        auto* inside = new QVBoxLayout(card);
        inside->setContentsMargins(14, 14, 14, 14);
        inside->addWidget(
            new ThemedLabel(title, ColorToken::secondaryText, Theme::font(12, QFont::DemiBold), card));
        inside->addWidget(makeView(card));
        // Two cards to a row, so the fifth, with i = 4, starts row 2. Aligning to the top lets a
        // short card keep its own height beside a taller one.
        grid->addWidget(card, i / 2, i % 2, Qt::AlignTop);
        ++i;
    }
    page->resize(1000, 760);
    return page;
}

TEST(KitGallery, PicturesInLightAndDark) {
    const char* folder = std::getenv("LUMO_GALLERY_DIR");
    // An unset and an empty variable both skip the test, and the skip returns before any page is
    // built.
    if (folder == nullptr || *folder == '\0') GTEST_SKIP() << "LUMO_GALLERY_DIR is not set";
    // Declared ahead of the pages, so it is destroyed after them; the table page still refers to
    // these rows until it is gone.
    GalleryCountries rows;
    const std::pair<const char*, std::unique_ptr<QWidget>> pages[] = {
        {"table", std::unique_ptr<QWidget>(galleryTable(rows))},
        {"symbols", std::unique_ptr<QWidget>(gallerySymbols())},
        {"charts", std::unique_ptr<QWidget>(galleryCharts())},
    };
    // The same three pages are pictured twice, so they have to follow a change of appearance after
    // they were built. Six files come out, from kit-table-light.png to kit-charts-dark.png.
    for (const bool dark : {false, true}) {
        Appearance::shared().setOverride(dark);
        for (const auto& [name, page] : pages) {
            page->show();
            // Lets the layouts settle and the pending events run before the page is grabbed.
            QApplication::processEvents();
            const QString file =
                QStringLiteral("%1/kit-%2-%3.png").arg(folder, name, dark ? "dark" : "light");
            // Saving returns false when the file cannot be written, for one because the folder
            // does not exist. The test then fails and names the path, and the loop goes on with
            // the other pictures.
            EXPECT_TRUE(page->grab().save(file)) << file.toStdString();
        }
    }
    // The appearance is shared by the whole process, so the loop's dark setting is not left behind
    // for later tests.
    Appearance::shared().setOverride(false);
}

} // namespace
} // namespace lumo::testing
