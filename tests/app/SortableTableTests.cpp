// The kit's sortable table: the proxy's order, header clicks, the remembered sort per table id,
// the reset link, the row limit and rows sized by the delegate, on a small table of named values.
#include "app/ui/table/SortHeaderView.h"
#include "app/ui/table/SortableTable.h"
#include "app/ui/table/SortableTableModel.h"
#include "app/ui/table/TableCellDelegate.h"
#include "app/ui/table/TableSortProxy.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

struct NamedValue {
    std::string name;
    std::optional<SortValue> value;
};

// A two-column model that counts how often the table asks it for cells and sort values. The counts
// let the tests prove that sorting and painting reuse what was read before.
class NamedValues : public RowTableModel<NamedValue> {
public:
    NamedValues()
        : RowTableModel<NamedValue>({{"Name", "name", false}, {"Value", "value", true, Qt::AlignRight}}) {}
    // Mutable because the overrides that count are const.
    mutable int reads = 0;
    mutable int cellsBuilt = 0;

protected:
    // The column is ignored, so both columns show the row's name. The value decides the order but
    // is never displayed.
    TableCell rowCell(const NamedValue& row, int) const override {
        ++cellsBuilt;
        return TableCell::plain(QString::fromStdString(row.name));
    }
    // Every request counts, even for a row without a value or for an unknown key. An unknown key
    // gives no value for any row, which leaves the rows in their own order.
    std::optional<SortValue> rowSortValue(const NamedValue& row, const std::string& key) const override {
        ++reads;
        if (key == "name") return SortValue::text(row.name);
        return key == "value" ? row.value : std::nullopt;
    }
};

// Joins the first column from top to bottom; with one-letter names the result reads as the order
// itself, such as "DAE".
std::string shownOrder(const QAbstractItemModel& model) {
    std::string names;
    for (int row = 0; row < model.rowCount(); ++row)
        names += model.index(row, 0).data().toString().toStdString();
    return names;
}

std::vector<NamedValue> mixedRows() {
    const auto n = [](double v) { return std::optional(SortValue::number(v)); };
    const auto t = [](const char* v) { return std::optional(SortValue::text(v)); };
    return {{"A", n(3)},         {"B", std::nullopt}, {"C", t("pear")}, {"D", n(1)},
            {"E", n(3)},         {"F", t("apple")},   {"G", n(NAN)},    {"H", std::nullopt},
            {"I", t("item 10")}, {"J", t("item 9")}};
}

TEST(SortableTable, ProxyOrdersLikeTheSharedTableSort) {
    NamedValues rows;
    rows.setRows(mixedRows());
    TableSortProxy proxy;
    proxy.setTable(&rows);
    const struct {
        TableSort sort;
        const char* order;
    } cases[] = {
        // Numbers before texts; equal numbers in their own order; texts with numbers in them by
        // value; rows without a value (NaN counts as none) last, in their own order.
        {{"value", true}, "DAEFJICBGH"},
        // Texts first and reversed, numbers large to small; still stable, still last.
        {{"value", false}, "CIJFAEDBGH"},
        {{"name", false}, "JIHGFEDCBA"},
        // Ties keep the table's order, not the one the previous sort left.
        {{"value", true}, "DAEFJICBGH"},
        {{"unknown", false}, "ABCDEFGHIJ"},
    };
    // One proxy runs through all cases in turn, so an order left over from the previous sort would
    // show up in the next.
    for (const auto& [sort, order] : cases) {
        proxy.setTableSort(sort);
        EXPECT_EQ(shownOrder(proxy), order) << sort.key << (sort.ascending ? " ascending" : " descending");
    }
}

TEST(SortableTable, ReadsEachValueOnceAndAgainAfterTheRowsChange) {
    NamedValues rows;
    rows.setRows(mixedRows());
    TableSortProxy proxy;
    proxy.setTable(&rows);
    // Filling the model and attaching the proxy may already have read values; the count starts at
    // the sort.
    rows.reads = 0;
    proxy.setTableSort({"value", true});
    // Ten rows, ten reads: the values are fetched once per row, not once per comparison.
    EXPECT_EQ(rows.reads, 10);
    // New values re-sort at once, from the new values.
    auto changed = mixedRows();
    // H had no value and stood last; with 0 it must come before D, which has 1.
    changed[7].value = SortValue::number(0);
    rows.setRows(changed);
    EXPECT_EQ(shownOrder(proxy), "HDAEFJICBG");
}

TEST(SortableTable, AFilterKeepsTheSortOfTheRowsItKeeps) {
    NamedValues rows;
    rows.setRows(mixedRows());
    TableSortProxy proxy;
    proxy.setTable(&rows);
    proxy.setTableSort({"value", false});
    // Only the rows with a number.
    proxy.setRowFilter([&rows](int row) {
        // The filter receives a row of the source model, so it can index rows() directly whatever
        // the sort is.
        const auto& value = rows.rows()[static_cast<size_t>(row)].value;
        return value && value->isNumber();
    });
    // G stays because NaN is still stored as a number, yet it sorts last like a row without a
    // value.
    EXPECT_EQ(shownOrder(proxy), "AEDG");
    proxy.setRowFilter(nullptr);
    EXPECT_EQ(shownOrder(proxy), "CIJFAEDBGH");
}

class SortableTableWidget : public ::testing::Test {
protected:
    void SetUp() override {
        rows.setRows(mixedRows());
        // The remembered sorts are shared by all tables and outlive each test, so a sort left by
        // an earlier test would replace the default here.
        TableSort::remembered().erase("test-table");
        TableSort::remembered().erase("other-table");
    }
    // Clicks ten pixels into the column at half the header's height. The position is in viewport
    // coordinates, which is why the event goes to the viewport and not to the header itself.
    void clickHeader(SortableTable& table, int column) {
        QHeaderView& header = *table.horizontalHeader();
        QTest::mouseClick(header.viewport(), Qt::LeftButton, {},
                          QPoint(header.sectionViewportPosition(column) + 10, header.height() / 2));
    }

    NamedValues rows;
};

TEST_F(SortableTableWidget, HeaderClicksSortAndTheSortIsRememberedPerTable) {
    const TableSort byName{"name", true};
    {
        SortableTable table("test-table", byName, rows);
        table.resize(400, 400);
        table.show();
        EXPECT_EQ(table.proxy().tableSort(), byName);
        EXPECT_EQ(TableSort::remembered().count("test-table"), 0U) << "showing a table remembers nothing";
        // A numeric column starts high to low; a second click flips it; a text column starts A to Z.
        clickHeader(table, 1);
        EXPECT_EQ(table.proxy().tableSort(), (TableSort{"value", false}));
        EXPECT_EQ(shownOrder(*table.model()), "CIJFAEDBGH");
        // A screen reader hears the headers as buttons, the active one selected with its direction.
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&table);
        ASSERT_EQ(read->role(), QAccessible::Table);
        // The two headers come first among the table's children, so child 0 is "Name", child 1 is
        // "Value" and child 2 is the first row.
        QAccessibleInterface* value = read->child(1);
        EXPECT_EQ(value->role(), QAccessible::ColumnHeader);
        EXPECT_EQ(value->text(QAccessible::Name), "Value");
        EXPECT_EQ(value->text(QAccessible::Value), "sorted descending");
        EXPECT_TRUE(value->state().selected);
        EXPECT_EQ(read->child(0)->text(QAccessible::Value), "");
        EXPECT_FALSE(read->child(0)->state().selected);
        EXPECT_EQ(read->child(2)->role(), QAccessible::Row);
        EXPECT_EQ(read->child(2)->text(QAccessible::Name), "C, Value C") << "the first row, named by its cells";
        read->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(table.proxy().tableSort(), (TableSort{"name", true})) << "pressed as clicked";
        EXPECT_TRUE(read->child(0)->state().selected);
        // After a sort by name, the first click on "Value" starts again at high to low and the
        // second turns it to low to high.
        clickHeader(table, 1);
        clickHeader(table, 1);
        EXPECT_EQ(table.proxy().tableSort(), (TableSort{"value", true}));
        EXPECT_EQ(TableSort::remembered().at("test-table"), (TableSort{"value", true}));
    }
    // The first table is gone by now, so the sort can only come from what was remembered under the
    // shared id. The default passed in gives way to it.
    SortableTable again("test-table", byName, rows);
    EXPECT_EQ(again.proxy().tableSort(), (TableSort{"value", true}));
    SortableTable other("other-table", byName, rows);
    EXPECT_EQ(other.proxy().tableSort(), byName);
}

TEST_F(SortableTableWidget, PaintingBuildsNoCell) {
    SortableTable table("test-table", {"value", true}, rows);
    table.resize(400, 400);
    // Ten rows by two columns make 20 cells, all built before anything is painted. Neither
    // painting nor a new sort may build more.
    const int built = rows.cellsBuilt;
    EXPECT_EQ(built, 20);
    table.grab();
    table.proxy().setTableSort({"name", true});
    table.grab();
    EXPECT_EQ(rows.cellsBuilt, built);
}

TEST_F(SortableTableWidget, ResetShowsOnlyAwayFromTheDefaultAndRestoresIt) {
    SortableTable table("test-table", {"value", false}, rows);
    QWidget bar;
    // The text passed in names the default order and completes the tooltip.
    SortReset* reset = table.makeReset("Highest first", &bar);
    EXPECT_TRUE(reset->isHidden());
    EXPECT_EQ(reset->toolTip(), "Back to the default: Highest first");
    table.proxy().setTableSort({"value", true});
    EXPECT_FALSE(reset->isHidden());
    reset->click();
    EXPECT_EQ(table.proxy().tableSort(), (TableSort{"value", false}));
    EXPECT_TRUE(reset->isHidden());
    // A reset stores the default as the remembered sort; it does not remove the entry.
    EXPECT_EQ(TableSort::remembered().at("test-table"), (TableSort{"value", false}));
}

TEST_F(SortableTableWidget, ShownRowsAreTheFirstOfTheCurrentOrder) {
    SortableTable table("test-table", {"value", true}, rows);
    // The limit hides rows in the view. The model still counts all ten, so the helper below has to
    // skip the hidden ones.
    table.setShownRows(3);
    const auto shown = [&] {
        std::string names;
        for (int row = 0; row < table.model()->rowCount(); ++row)
            if (!table.isRowHidden(row))
                names += table.model()->index(row, 0).data().toString().toStdString();
        return names;
    };
    EXPECT_EQ(shown(), "DAE");
    table.proxy().setTableSort({"name", false});
    // The limit applies to positions, not to particular rows: after a new sort D, A and E are
    // hidden and other rows take their place.
    EXPECT_EQ(shown(), "JIH");
    table.setShownRows(std::nullopt);
    EXPECT_EQ(shown().size(), 10U);
}

// Asks for a 50-px row for the row named "A" only.
class TallRowADelegate : public TableCellDelegate {
public:
    using TableCellDelegate::TableCellDelegate;
    // The name is the text of both columns, so either cell of row A asks for 50 pixels.
    int rowHeightFor(const QModelIndex& index) const override {
        return index.data().toString() == "A" ? 50 : TableCellDelegate::rowHeightFor(index);
    }
};

TEST_F(SortableTableWidget, RowsSizedByTheDelegateGiveATallRowItsHeightAndOnlyThere) {
    // Looks the row up by name because its position changes with the sort; -1 means no row has
    // that name.
    const auto heightOf = [](const SortableTable& table, const QString& name) {
        for (int row = 0; row < table.model()->rowCount(); ++row)
            if (table.model()->index(row, 0).data().toString() == name) return table.rowHeight(row);
        return -1;
    };
    const int row = TableCellDelegate::rowHeight;

    SortableTable fixed("test-table", {"value", true}, rows);
    // A view does not own its delegate, so the table is also given as the parent and deletes it.
    fixed.setItemDelegate(new TallRowADelegate(&fixed));
    fixed.setShownRows(std::nullopt);
    EXPECT_EQ(heightOf(fixed, "A"), row) << "a table that does not ask keeps one height";
    EXPECT_EQ(fixed.fullHeight(), fixed.horizontalHeader()->height() + 10 * row);

    SortableTable sized("test-table", {"value", true}, rows);
    sized.setItemDelegate(new TallRowADelegate(&sized));
    // From here on the table asks the delegate for each row's height; without this call the taller
    // request has no effect.
    sized.sizeRowsByDelegate();
    EXPECT_EQ(heightOf(sized, "A"), 50);
    EXPECT_EQ(heightOf(sized, "D"), row);
    const int header = sized.horizontalHeader()->height();
    // All ten rows show: one of 50 pixels for A and nine of the usual height.
    EXPECT_EQ(sized.fullHeight(), header + 50 + 9 * row);

    // The tall row keeps its height through a new order and counts only while shown.
    sized.setShownRows(3);
    EXPECT_EQ(sized.fullHeight(), header + 50 + 2 * row); // D A E
    sized.proxy().setTableSort({"name", false});
    EXPECT_EQ(sized.fullHeight(), header + 3 * row); // J I H
    sized.proxy().setTableSort({"name", true});
    EXPECT_EQ(heightOf(sized, "A"), 50);
    EXPECT_EQ(heightOf(sized, "B"), row);
    EXPECT_EQ(sized.fullHeight(), header + 50 + 2 * row); // A B C
}

} // namespace
} // namespace lumo::testing
