// The visibility card's country table as a widget: ten rows until asked for all, the sort kept
// across a newer analysis and remembered for a table made later in the run, and the room a
// new-language row gets.
#include "PaintedTexts.h"
#include "app/model/visibility/VisibilityCountryTable.h"
#include "app/ui/components/ExpandBox.h"
#include "app/ui/components/Fades.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/SortHeader.h"
#include "app/ui/components/Theme.h"
#include "app/ui/table/SortableTable.h"
#include "app/ui/table/TableCellDelegate.h"
#include "app/ui/table/TableSortProxy.h"
#include "app/ui/visibility/CountryTable.h"
#include "app/ui/visibility/VisibilityCountryDelegate.h"
#include "app/ui/visibility/VisibilityCountryRows.h"
#include "impact/VisibilityImpact.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPushButton>
#include <QToolTip>
#include <QVariantAnimation>
#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

VisibilityImpact countryTableAnalysis(int countries) {
    static const char* const codes[] = {"US", "DE", "FR", "GB", "JP", "BR",
                                        "IT", "ES", "CA", "AU", "MX", "NL"};
    VisibilityImpact analysis;
    for (int i = 0; i < countries; ++i) {
        CountryVisibility c;
        c.territory = codes[i];
        c.before.impressions = 10;
        c.after.impressions = 100 - i;
        c.discoveryBefore = c.discoveryAfter = c.discoveryComparable = true;
        analysis.countries.push_back(c);
    }
    return analysis;
}

int shownRowsOf(const SortableTable& table) {
    int shown = 0;
    for (int row = 0; row < table.model()->rowCount(); ++row)
        shown += table.isRowHidden(row) ? 0 : 1;
    return shown;
}

QString firstShownCountry(const SortableTable& table) {
    return table.model()->index(0, 0).data(Qt::AccessibleTextRole).toString();
}

// The table with `analysis`, shown at `size` and laid out.
void showOnScreen(CountryTable& table, const VisibilityImpact& analysis, QSize size) {
    table.resize(size);
    table.show(analysis);
    table.QWidget::show();
    QCoreApplication::processEvents();
}

class CountryTableTest : public ::testing::Test {
protected:
    void SetUp() override { TableSort::remembered().erase(VisibilityCountryTable::tableID); }
    void TearDown() override { TableSort::remembered().erase(VisibilityCountryTable::tableID); }
};

TEST_F(CountryTableTest, ShowsTenRowsUntilAskedForAllAndNoButtonForTen) {
    CountryTable table;
    table.show(countryTableAnalysis(10));
    EXPECT_EQ(shownRowsOf(table.table()), 10);
    EXPECT_FALSE(table.showAllButton().isVisibleTo(&table));

    table.show(countryTableAnalysis(11));
    EXPECT_EQ(shownRowsOf(table.table()), 10);
    ASSERT_TRUE(table.showAllButton().isVisibleTo(&table));
    EXPECT_EQ(table.showAllButton().text(), "All 11 countries");
    table.showAllButton().click();
    EXPECT_EQ(shownRowsOf(table.table()), 11);
    EXPECT_EQ(table.showAllButton().text(), "Show fewer");

    // A newer analysis keeps the expansion.
    table.show(countryTableAnalysis(12));
    EXPECT_EQ(shownRowsOf(table.table()), 12);
}

TEST_F(CountryTableTest, KeepsItsSortAcrossANewerAnalysisAndALaterTableStartsFromIt) {
    CountryTable table;
    table.show(countryTableAnalysis(11));
    EXPECT_EQ(firstShownCountry(table.table()), "United States");
    table.table().proxy().setTableSort({"country", true});
    // Collapsed, the ten shown are the first ten of the new order.
    EXPECT_EQ(firstShownCountry(table.table()), "Australia");
    EXPECT_TRUE(table.table().isRowHidden(10));

    table.show(countryTableAnalysis(12));
    EXPECT_EQ(table.table().proxy().tableSort(), (TableSort{"country", true}));
    EXPECT_EQ(firstShownCountry(table.table()), "Australia");

    CountryTable later;
    EXPECT_EQ(later.table().proxy().tableSort(), (TableSort{"country", true}));
}

TEST_F(CountryTableTest, ANewLanguageRowIsTallEnoughForItsMarkAndThePaddingAroundIt) {
    auto analysis = countryTableAnalysis(11);
    analysis.countries[1].newLanguage = true;  // DE, second by people seen
    analysis.countries[10].newLanguage = true; // NL, last: hidden while collapsed
    CountryTable table;
    table.show(analysis);
    const SortableTable& rows = table.table();
    const int plain = VisibilityCountryDelegate::countryCellHeight(false);
    const int marked = VisibilityCountryDelegate::countryCellHeight(true);
    // Name and mark with 6 px above and below do not fit the plain row.
    EXPECT_GT(marked, plain);
    EXPECT_EQ(rows.rowHeight(0), plain);
    EXPECT_EQ(rows.rowHeight(1), marked);
    const int header = rows.horizontalHeader()->height();
    EXPECT_EQ(table.table().height(), header + marked + 9 * plain);

    table.showAllButton().click();
    EXPECT_EQ(table.table().height(), header + 2 * marked + 9 * plain);
    // By country, ascending, Germany moves to the fifth row and keeps its height.
    table.table().proxy().setTableSort({"country", true});
    EXPECT_EQ(rows.model()->index(4, 0).data(Qt::AccessibleTextRole).toString(), "Germany, new language");
    EXPECT_EQ(rows.rowHeight(4), marked);
    EXPECT_EQ(rows.rowHeight(1), plain);
}

TEST_F(CountryTableTest, PointingAtTheNewLanguageMarkExplainsItAndTheNameShowsTheName) {
    auto analysis = countryTableAnalysis(2);
    analysis.countries[1].newLanguage = true; // DE, second by people seen
    CountryTable table;
    showOnScreen(table, analysis, {800, 300});
    SortableTable& rows = table.table();
    const QRect cell = rows.visualRect(rows.model()->index(1, VisibilityCountryRows::countryColumn));
    const auto tipAt = [&rows](QPoint point) {
        QToolTip::hideText();
        QHelpEvent event(QEvent::ToolTip, point, rows.viewport()->mapToGlobal(point));
        QCoreApplication::sendEvent(rows.viewport(), &event);
        return QToolTip::text();
    };
    const auto* delegate = static_cast<const TableCellDelegate*>(rows.itemDelegate());
    const int text = delegate->contentBox(cell, rows.model()->index(1, 0)).left() + 26 + 8 + 20;
    EXPECT_EQ(tipAt({text, cell.center().y() + 8}),
              "This update added the language most people in this country see the App Store in.");
    EXPECT_EQ(tipAt({text, cell.center().y() - 7}), "Germany");
    QToolTip::hideText();
}

// A row is heard with its country and every figure it shows, and each cell under its column's header.
TEST_F(CountryTableTest, ARowIsHeardWithItsCountryAndEveryFigure) {
    auto analysis = countryTableAnalysis(2);
    analysis.countries[1].newLanguage = true;
    CountryTable table;
    table.resize(800, 300);
    table.show(analysis);
    table.QWidget::show();
    QCoreApplication::processEvents();
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&table.table());
    ASSERT_TRUE(read && read->tableInterface());
    QAccessibleTableInterface* cells = read->tableInterface();
    const QString germany = cells->rowDescription(1);
    EXPECT_TRUE(germany.startsWith("Germany, new language, Seen 10 → 99, Change ")) << germany.toStdString();
    EXPECT_TRUE(germany.contains(", Page views ")) << germany.toStdString();
    EXPECT_TRUE(germany.contains(", Downloads ")) << germany.toStdString();
    for (int column = 0; column < cells->columnCount(); ++column) {
        QAccessibleInterface* cell = cells->cellAt(1, column);
        ASSERT_TRUE(cell);
        EXPECT_FALSE(cell->text(QAccessible::Name).isEmpty()) << "column " << column;
        EXPECT_EQ(cell->tableCellInterface()->columnHeaderCells().front()->text(QAccessible::Name),
                  cells->columnDescription(column));
    }
    EXPECT_EQ(cells->columnDescription(1), "Seen");
}

// A grid of its own: 16 between the columns' contents and nothing at its edges; each row its
// divider with 6 above and below a line of text, the header 6 above the first divider; and the
// change in digits of equal width.
TEST_F(CountryTableTest, RowsAreAGridSixAboveAndBelowWithTheChangeInEqualWidthDigits) {
    CountryTable table;
    showOnScreen(table, countryTableAnalysis(3), {800, 500});
    SortableTable& rows = table.table();
    const auto* delegate = static_cast<const TableCellDelegate*>(rows.itemDelegate());
    const auto box = [&](int column) {
        const QModelIndex index = rows.model()->index(0, column);
        return delegate->contentBox(rows.visualRect(index), index);
    };
    EXPECT_EQ(box(0).left(), rows.visualRect(rows.model()->index(0, 0)).left()) << "nothing before the first";
    for (int column = 1; column < rows.model()->columnCount(); ++column)
        EXPECT_EQ(box(column).left() - box(column - 1).right() - 1, 16) << "before column " << column;
    const int line = QFontMetrics(Theme::font(TextStyle::callout)).height();
    EXPECT_EQ(rows.rowHeight(0), 1 + 6 + line + 6);
    EXPECT_EQ(rows.horizontalHeader()->height(), QFontMetrics(Theme::capsFont()).height() + 6);

    PaintedTexts painted(*rows.viewport());
    const auto* change = painted.containing("▲");
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->font.families(), Theme::tabularFont(TextStyle::callout).families());
    EXPECT_EQ(change->font.weight(), QFont::DemiBold);
}

// Each column is as wide as its title and its cells, so the figures stand 16 from their country
// and every before → after shows whole, however wide the card; a narrow card cuts the names.
TEST_F(CountryTableTest, ColumnsAreAsWideAsTheirContents) {
    auto analysis = countryTableAnalysis(3);
    for (CountryVisibility& country : analysis.countries) {
        country.downloadsBefore = country.downloadsAfter = true;
        country.before.firstDownloads = 8.4;
        country.after.firstDownloads = 1234.5;
    }
    CountryTable table;
    showOnScreen(table, analysis, {1400, 500});
    SortableTable& rows = table.table();
    const auto* delegate = static_cast<const TableCellDelegate*>(rows.itemDelegate());
    const QFontMetrics figures(Theme::tabularFont(TextStyle::callout));
    const auto sides = [&](int row, int column) {
        const QModelIndex index = rows.model()->index(row, column);
        const QString shown = rows.model()->data(index, Qt::AccessibleTextRole).toString();
        int width = 0;
        for (const QString& part : shown.split(QStringLiteral(" → ")))
            width += figures.horizontalAdvance(part);
        return std::pair{delegate->contentBox(rows.visualRect(index), index).width(),
                         width + 2 * 4 + figures.horizontalAdvance(QStringLiteral("→"))};
    };
    int widest = 0;
    for (int row = 0; row < 3; ++row) {
        const auto [box, shown] = sides(row, VisibilityCountryRows::downloadsColumn);
        EXPECT_GE(box, shown) << "row " << row << "'s downloads show whole";
        widest = std::max(widest, shown);
    }
    EXPECT_LE(sides(0, VisibilityCountryRows::downloadsColumn).first,
              std::max(widest, SortHeader::titleWidth(QStringLiteral("Downloads"))))
        << "no wider than its widest cell or its title";
    int columns = 0;
    for (int column = 0; column < rows.model()->columnCount(); ++column)
        columns += rows.columnWidth(column);
    EXPECT_LT(columns, rows.viewport()->width() - 400) << "the grid stands at the leading edge, not stretched";

    const int countryWidth = rows.columnWidth(0);
    table.resize(columns - 30, 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(rows.columnWidth(0), countryWidth - 30) << "the country column gives way";
    EXPECT_GE(sides(0, VisibilityCountryRows::downloadsColumn).first, widest);
}

// Sorting fades the new order in over the old with the quick spring.// Sorting fades the new order in over the old with the quick spring.
TEST_F(CountryTableTest, ANewOrderFadesInWithTheQuickSpring) {
    CountryTable table;
    showOnScreen(table, countryTableAnalysis(3), {800, 500});
    Motion::setHeld(true);
    table.table().proxy().setTableSort({"country", true});
    CrossFade* fade = CrossFade::over(table.table());
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->animation().duration(), Motion::springy().duration);
    fade->animation().setCurrentTime(fade->animation().duration() / 4);
    EXPECT_GT(fade->strength(), 0.05);
    EXPECT_LT(fade->strength(), 0.95);
    Motion::setHeld(false);
}

// Showing all the countries, or fewer, moves the rows' height and the button under them with the
// quick spring.
TEST_F(CountryTableTest, ShowingAllMovesTheHeightWithTheQuickSpring) {
    CountryTable table;
    showOnScreen(table, countryTableAnalysis(12), {800, 700});
    ExpandBox& box = table.rowsBox();
    const int collapsed = box.height();
    const int buttonY = table.showAllButton().mapTo(&table, QPoint()).y();
    Motion::setHeld(true);
    table.showAllButton().click();
    QVariantAnimation* move = box.animation();
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->duration(), Motion::springy().duration);
    move->setCurrentTime(move->duration() / 4);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const int full = table.table().fullHeight();
    EXPECT_GT(box.height(), collapsed);
    EXPECT_LT(box.height(), full);
    EXPECT_GT(table.showAllButton().mapTo(&table, QPoint()).y(), buttonY) << "what lies below moves too";
    move->setCurrentTime(move->duration());
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(box.height(), full);
    Motion::setHeld(false);
}

} // namespace
} // namespace lumo::testing
