/*
 * Checks the block that compares the countries an update changed with everywhere else, once for
 * where its figures stand and once for what a screen reader hears. Both tests feed it the same
 * analysis through set(), which takes a pointer; the analysis is declared first and so outlives
 * the block. The layout test shows the block and processes events before it measures, while the
 * accessibility test asks the grid for its table interface straight after set() and compares it
 * with the groups ReviewComparisons makes from the same analysis.
 */
#include "app/model/review/ReviewComparisons.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/impact/ElsewhereBlock.h"
#include "impact/VisibilityImpact.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QGridLayout>
#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

// A week's analysis of two countries: Germany took a new language, France didn't.
VisibilityImpact oneChangedAndOneElsewhere() {
    VisibilityImpact analysis;
    analysis.days = 7;
    // One country on each side of newLanguage, which is what gives the table its two rows.
    for (const auto& [code, newLanguage] : {std::pair{"DE", true}, std::pair{"FR", false}}) {
        CountryVisibility country;
        country.territory = code;
        country.newLanguage = newLanguage;
        country.before = {100, 60, 10, 30};
        country.after = {120, 70, 10.2, 40};
        analysis.countries.push_back(country);
    }
    return analysis;
}

// The changed countries' table is a grid as wide as its columns: the figures stand 12 after the
// widest name, however wide the card.
TEST(ElsewhereBlock, TheFiguresStandBesideTheirNames) {
    const VisibilityImpact analysis = oneChangedAndOneElsewhere();
    ElsewhereBlock block;
    block.set(&analysis);
    // Far wider than three columns of figures need, so columns that stretched with the card would
    // push SEEN past the limit below.
    block.resize(1400, 200);
    block.show();
    QCoreApplication::processEvents();
    const ThemedLabel* name = nullptr;
    const ThemedLabel* seen = nullptr;
    for (const ThemedLabel* label : block.findChildren<ThemedLabel*>()) {
        if (label->text() == "1 with a new language") name = label;
        if (label->text() == "SEEN") seen = label;
    }
    ASSERT_NE(name, nullptr);
    ASSERT_NE(seen, nullptr);
    const int nameWidth = name->fontMetrics().horizontalAdvance(name->text());
    // Room for the name, the gap of 12 and 80 for the figures: with a name 150 wide the heading
    // must end by 242, out of 1400.
    EXPECT_LE(seen->geometry().right(), nameWidth + 12 + 80)
        << "the first figures' column ends near the names";
}

// The grid is a table a screen reader reads: each figure with its group as the row's header and its
// measure as the column's, the stretch beside the last column no column of it.
TEST(ElsewhereBlock, AFigureIsHeardWithItsGroupAndItsMeasure) {
    const VisibilityImpact analysis = oneChangedAndOneElsewhere();
    ElsewhereBlock block;
    block.set(&analysis);
    QWidget* grid = nullptr;
    for (QWidget* child : block.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (qobject_cast<QGridLayout*>(child->layout())) grid = child;
    ASSERT_NE(grid, nullptr);
    QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(grid);
    ASSERT_EQ(heard->role(), QAccessible::Table);
    EXPECT_EQ(heard->text(QAccessible::Name), "Countries the update changed vs everywhere else");
    QAccessibleTableInterface* table = heard->tableInterface();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 2);
    ASSERT_EQ(table->columnCount(), 3);
    // The columns are 0 to 2, so index 3 is the stretch and has to give no cell.
    EXPECT_EQ(table->cellAt(0, 3), nullptr);
    // The expected names and figures come from the model, so this holds the table to the same
    // groups and order rather than to fixed numbers.
    const auto groups = ReviewComparisons::elsewhere(&analysis).groups;
    const char* const measures[] = {"Seen", "Page views", "Downloads"};
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(table->rowDescription(row), QString::fromStdString(groups[row].name));
        for (int column = 0; column < 3; ++column) {
            SCOPED_TRACE(::testing::Message() << row << "," << column);
            QAccessibleInterface* cell = table->cellAt(row, column);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->text(QAccessible::Name),
                      QString::fromStdString(groups[row].cells()[column].text));
            QAccessibleTableCellInterface* place = cell->tableCellInterface();
            ASSERT_NE(place, nullptr);
            EXPECT_EQ(place->rowIndex(), row);
            EXPECT_EQ(place->columnIndex(), column);
            ASSERT_EQ(place->rowHeaderCells().size(), 1);
            EXPECT_EQ(place->rowHeaderCells()[0]->text(QAccessible::Name),
                      QString::fromStdString(groups[row].name));
            EXPECT_EQ(place->rowHeaderCells()[0]->role(), QAccessible::RowHeader);
            ASSERT_EQ(place->columnHeaderCells().size(), 1);
            EXPECT_EQ(place->columnHeaderCells()[0]->text(QAccessible::Name), measures[column]);
            EXPECT_EQ(place->columnHeaderCells()[0]->role(), QAccessible::ColumnHeader);
        }
    }
}

} // namespace
} // namespace lumo::testing
