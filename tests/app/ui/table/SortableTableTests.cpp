// The kit's sortable table: the proxy's order, header clicks, the remembered sort per table id,
// the reset link, the row limit and rows sized by the delegate, on a small table of named values;
// the new order's cross-fade; a screen's own spacing and width caps; the cells' digits and weights.
#include "HeldMotion.h"
#include "PaintedTexts.h"
#include "app/ui/components/Fades.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/Surfaces.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/table/SortHeaderView.h"
#include "app/ui/table/SortableTable.h"
#include "app/ui/table/SortableTableModel.h"
#include "app/ui/table/TableCellDelegate.h"
#include "app/ui/table/TableSortProxy.h"

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>
#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

// A row without a value sorts behind all the others in both directions.
struct NamedValue {
    std::string name;
    std::optional<SortValue> value;
};

// A two-column table that counts how often it is asked for values and cells. The counters are
// mutable because the overrides that raise them are const.
class NamedValues : public RowTableModel<NamedValue> {
public:
    // Each column has a title, the key it sorts by and whether it is numeric. A numeric column
    // starts high to low on its first click.
    NamedValues()
        : RowTableModel<NamedValue>({{"Name", "name", false}, {"Value", "value", true, Qt::AlignRight}}) {}
    mutable int reads = 0;
    mutable int cellsBuilt = 0;

protected:
    // The column is ignored, so both cells of a row show its name. That is why the row of "C" is
    // later described as "C, Value C".
    TableCell rowCell(const NamedValue& row, int) const override {
        ++cellsBuilt;
        return TableCell::plain(QString::fromStdString(row.name));
    }
    // An unknown key gives no row a value, so sorting by it leaves the table's own order.
    std::optional<SortValue> rowSortValue(const NamedValue& row, const std::string& key) const override {
        ++reads;
        if (key == "name") return SortValue::text(row.name);
        return key == "value" ? row.value : std::nullopt;
    }
};

// Joins the first column from top to bottom. With one-letter names the result reads as the order
// itself.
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
    // Ascending, D (1) comes before A and E (both 3), then apple, item 9, item 10 and pear, then
    // B, G and H. Descending turns the values round, but A still precedes E and the three without
    // a value stay last in their own order.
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
    // Cleared after the proxy is attached, so only the reads of the following sort are counted.
    rows.reads = 0;
    proxy.setTableSort({"value", true});
    // One read for each of the ten rows, however many comparisons the sort makes.
    EXPECT_EQ(rows.reads, 10);
    // New values re-sort at once, from the new values.
    auto changed = mixedRows();
    // Row 7 is H, which had no value and stood last. With 0 it is the smallest number and must
    // move to the front without another setTableSort().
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
        const auto& value = rows.rows()[static_cast<size_t>(row)].value;
        return value && value->isNumber();
    });
    // G passes because NaN is still a number to isNumber(), yet it sorts last as a row without a
    // value.
    EXPECT_EQ(shownOrder(proxy), "AEDG");
    // An empty filter lets all rows back in, and they return in the sort that is still set.
    proxy.setRowFilter(nullptr);
    EXPECT_EQ(shownOrder(proxy), "CIJFAEDBGH");
}

class SortableTableWidget : public ::testing::Test {
protected:
    // Remembered sorts are shared by the whole process. Without clearing them, a click in one test
    // would replace the default sort of the next.
    void SetUp() override {
        rows.setRows(mixedRows());
        TableSort::remembered().erase("test-table");
        TableSort::remembered().erase("other-table");
    }
    // Clicks 10 px inside the column's left edge at half the header's height, in the viewport's
    // coordinates.
    void clickHeader(SortableTable& table, int column) {
        QHeaderView& header = *table.horizontalHeader();
        QTest::mouseClick(header.viewport(), Qt::LeftButton, {},
                          QPoint(header.sectionViewportPosition(column) + 10, header.height() / 2));
    }

    // A member of the fixture, so it outlives the tables that the tests create over it.
    NamedValues rows;
};

TEST_F(SortableTableWidget, HeaderClicksSortAndTheSortIsRememberedPerTable) {
    // The first table lives in a scope of its own. Once it is gone, the sort found by the second
    // table can only come from the remembered ones.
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
        ASSERT_TRUE(read->tableInterface());
        // Qt's own order, by which its item view names the focused cell: a corner, the headers, then
        // each row's header and cells.
        QAccessibleInterface* value = read->child(2);
        EXPECT_EQ(value->role(), QAccessible::ColumnHeader);
        EXPECT_EQ(value->text(QAccessible::Name), "Value");
        EXPECT_EQ(value->text(QAccessible::Value), "sorted descending");
        EXPECT_TRUE(value->state().selected);
        EXPECT_EQ(read->child(1)->text(QAccessible::Value), "");
        EXPECT_FALSE(read->child(1)->state().selected);
        // With two columns, child 3 is the first row's header and child 4 its first cell.
        const int columns = read->tableInterface()->columnCount();
        EXPECT_EQ(read->child(columns + 1)->role(), QAccessible::RowHeader);
        EXPECT_EQ(read->child(columns + 1)->text(QAccessible::Name), "C")
            << "the first row, headed by its first value";
        EXPECT_EQ(read->tableInterface()->rowDescription(0), "C, Value C") << "and described by its cells";
        EXPECT_EQ(read->child(columns + 2), read->tableInterface()->cellAt(0, 0));
        // A press through accessibility has to do what a click does: it moves the sort to the name
        // column, starting A to Z.
        read->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(table.proxy().tableSort(), (TableSort{"name", true})) << "pressed as clicked";
        EXPECT_TRUE(read->child(1)->state().selected);
        // Coming from the name column, the first click sorts by value high to low and the second
        // turns it to low to high.
        clickHeader(table, 1);
        clickHeader(table, 1);
        EXPECT_EQ(table.proxy().tableSort(), (TableSort{"value", true}));
        EXPECT_EQ(TableSort::remembered().at("test-table"), (TableSort{"value", true}));
    }
    // The default passed here is by name, but the remembered sort of this id goes first. The table
    // under the other id has nothing remembered and keeps its default.
    SortableTable again("test-table", byName, rows);
    EXPECT_EQ(again.proxy().tableSort(), (TableSort{"value", true}));
    SortableTable other("other-table", byName, rows);
    EXPECT_EQ(other.proxy().tableSort(), byName);
}

TEST_F(SortableTableWidget, PaintingBuildsNoCell) {
    SortableTable table("test-table", {"value", true}, rows);
    table.resize(400, 400);
    const int built = rows.cellsBuilt;
    // Ten rows of two cells are already built before anything is painted. Neither painting nor a
    // new order may add to that number.
    EXPECT_EQ(built, 20);
    table.grab();
    table.proxy().setTableSort({"name", true});
    table.grab();
    EXPECT_EQ(rows.cellsBuilt, built);
}

TEST_F(SortableTableWidget, ResetShowsOnlyAwayFromTheDefaultAndRestoresIt) {
    SortableTable table("test-table", {"value", false}, rows);
    QWidget bar;
    SortReset* reset = table.makeReset("Highest first", &bar);
    // The bar is never shown, so isVisible() would be false in any case; isHidden() tells whether
    // the link itself was hidden.
    EXPECT_TRUE(reset->isHidden());
    EXPECT_EQ(reset->toolTip(), "Back to the default: Highest first");
    table.proxy().setTableSort({"value", true});
    EXPECT_FALSE(reset->isHidden());
    // The kit's link: accent text in the caption font, underlined under the pointer.
    reset->resize(reset->sizeHint());
    // Sets the hover state by hand, with no need to move a real pointer over the link.
    reset->setAttribute(Qt::WA_UnderMouse);
    const PaintedTexts hovered(*reset);
    ASSERT_NE(hovered.containing("Reset"), nullptr);
    EXPECT_EQ(hovered.containing("Reset")->font.pixelSize(), Theme::font(TextStyle::caption).pixelSize());
    EXPECT_EQ(hovered.containing("Reset")->color, Theme::color(ColorToken::accentStrong));
    EXPECT_TRUE(hovered.containing("Reset")->font.underline());
    reset->click();
    EXPECT_EQ(table.proxy().tableSort(), (TableSort{"value", false}));
    EXPECT_TRUE(reset->isHidden());
    // The reset is remembered like any other choice, so the entry holds the default sort instead
    // of disappearing.
    EXPECT_EQ(TableSort::remembered().at("test-table"), (TableSort{"value", false}));
}

TEST_F(SortableTableWidget, ShownRowsAreTheFirstOfTheCurrentOrder) {
    SortableTable table("test-table", {"value", true}, rows);
    table.setShownRows(3);
    // Hidden rows still count in the model, so they have to be skipped here to get what the user
    // sees.
    const auto shown = [&] {
        std::string names;
        for (int row = 0; row < table.model()->rowCount(); ++row)
            if (!table.isRowHidden(row))
                names += table.model()->index(row, 0).data().toString().toStdString();
        return names;
    };
    EXPECT_EQ(shown(), "DAE");
    table.proxy().setTableSort({"name", false});
    EXPECT_EQ(shown(), "JIH");
    // No limit shows all ten rows again.
    table.setShownRows(std::nullopt);
    EXPECT_EQ(shown().size(), 10U);
}

// Asks for a 50-px row for the row named "A" only.
class TallRowADelegate : public TableCellDelegate {
public:
    using TableCellDelegate::TableCellDelegate;
    // All other rows keep the kit's height, so a wrong total can only come from how A is handled.
    int rowHeightFor(const QModelIndex& index) const override {
        return index.data().toString() == "A" ? 50 : TableCellDelegate::rowHeightFor(index);
    }
};

TEST_F(SortableTableWidget, RowsSizedByTheDelegateGiveATallRowItsHeightAndOnlyThere) {
    // Finds the row by its name, since its position changes with the sort. -1 means the name is
    // not in the table.
    const auto heightOf = [](const SortableTable& table, const QString& name) {
        for (int row = 0; row < table.model()->rowCount(); ++row)
            if (table.model()->index(row, 0).data().toString() == name) return table.rowHeight(row);
        return -1;
    };
    const int row = TableCellDelegate::rowHeight;

    SortableTable fixed("test-table", {"value", true}, rows);
    fixed.setItemDelegate(new TallRowADelegate(&fixed));
    fixed.setShownRows(std::nullopt);
    EXPECT_EQ(heightOf(fixed, "A"), row) << "a table that does not ask keeps one height";
    // The delegate would give A 50 px, but the full height still counts ten equal rows.
    EXPECT_EQ(fixed.fullHeight(), fixed.horizontalHeader()->height() + 10 * row);

    SortableTable sized("test-table", {"value", true}, rows);
    sized.setItemDelegate(new TallRowADelegate(&sized));
    // Only this call makes the table ask the delegate for each row's height; from here on A has 50
    // px and the nine others the usual height.
    sized.sizeRowsByDelegate();
    EXPECT_EQ(heightOf(sized, "A"), 50);
    EXPECT_EQ(heightOf(sized, "D"), row);
    const int header = sized.horizontalHeader()->height();
    EXPECT_EQ(sized.fullHeight(), header + 50 + 9 * row);

    // The tall row keeps its height through a new order and counts only while shown.
    sized.setShownRows(3);
    EXPECT_EQ(sized.fullHeight(), header + 50 + 2 * row); // D A E
    // Names from Z to A put A last and so beyond the three shown rows, and its 50 px leave the
    // total.
    sized.proxy().setTableSort({"name", false});
    EXPECT_EQ(sized.fullHeight(), header + 3 * row); // J I H
    sized.proxy().setTableSort({"name", true});
    EXPECT_EQ(heightOf(sized, "A"), 50);
    EXPECT_EQ(heightOf(sized, "B"), row);
    EXPECT_EQ(sized.fullHeight(), header + 50 + 2 * row); // A B C
}

// The rows only show figures: nothing happens on a click, so nothing marks the one under the pointer.
TEST_F(SortableTableWidget, ARowUnderThePointerKeepsItsLook) {
    SortableTable table("test-table", {"name", true}, rows);
    table.resize(300, 360);
    table.show();
    QCoreApplication::processEvents();
    const QRect row = table.visualRect(table.model()->index(2, 1));
    const QImage before = table.viewport()->grab().toImage();
    QTest::mouseMove(table.viewport(), row.center());
    // Runs every animation to its end, so a highlight that fades in slowly would be in the second
    // picture.
    for (QVariantAnimation* animation : table.findChildren<QVariantAnimation*>())
        animation->setCurrentTime(animation->duration());
    QCoreApplication::processEvents();
    EXPECT_EQ(table.viewport()->grab().toImage(), before);
}

// A table is one Tab stop; the arrows move over its cells, and the cell a screen reader hears
// focused is the one the keyboard is on.
TEST_F(SortableTableWidget, IsOneTabStopWhoseArrowsMoveOverTheCells) {
    QWidget window;
    auto* before = new QPushButton(QStringLiteral("Before"), &window);
    auto* table = new SortableTable("test-table", {"name", true}, rows, &window);
    auto* after = new QPushButton(QStringLiteral("After"), &window);
    auto* column = new QVBoxLayout(&window);
    // The casts give the list one element type, as the three pointers are of different classes.
    for (QWidget* widget :
         {static_cast<QWidget*>(before), static_cast<QWidget*>(table), static_cast<QWidget*>(after)})
        column->addWidget(widget);
    window.resize(400, 500);
    window.show();
    // Keyboard focus needs an active window; without one the key presses below would prove
    // nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(table->hasFocus());
    // From the first cell, Right leads to column 1 and Down to row 1, which is the cell expected
    // at (1, 1).
    QTest::keyClick(table, Qt::Key_Right);
    QTest::keyClick(table, Qt::Key_Down);
    EXPECT_EQ(table->currentIndex().row(), 1);
    EXPECT_EQ(table->currentIndex().column(), 1);
    QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(table);
    ASSERT_TRUE(heard && heard->tableInterface());
    EXPECT_EQ(heard->focusChild(), heard->tableInterface()->cellAt(1, 1));
    QTest::keyClick(table, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus()) << "Tab leaves the table instead of walking its cells";
}

TEST_F(SortableTableWidget, ANewOrderFadesInOverTheOldInsideTheQuickSpring) {
    // With the clock held, the fade moves only when the test sets its time, so each frame can be
    // pictured exactly.
    const HeldMotion held;
    CardSurface card;
    auto* table = new SortableTable("test-table", {"name", true}, rows, &card);
    QWidget bar;
    SortReset* reset = table->makeReset("By name", &bar);
    card.resize(400, 400);
    table->setGeometry(10, 20, 380, 370);
    // A header press moves the keyboard's cell, and its ring, to that column: these pictures are
    // of the rows alone.
    table->setFocusPolicy(Qt::NoFocus);
    card.show();
    QCoreApplication::processEvents();
    const QImage oldOrder = card.grab().toImage();

    clickHeader(*table, 1);
    EXPECT_EQ(shownOrder(*table->model()), "CIJFAEDBGH") << "the rows take their new order at once";
    CrossFade* fade = CrossFade::over(*table);
    ASSERT_NE(fade, nullptr);
    QVariantAnimation& motion = fade->animation();
    EXPECT_EQ(motion.duration(), Motion::springy().duration);
    EXPECT_EQ(card.grab().toImage(), oldOrder) << "the first frame still shows the old order";
    // At a quarter of the time the fade must be under way, with a strength strictly between 0 and
    // 1.
    motion.setCurrentTime(motion.duration() / 4);
    EXPECT_GT(fade->strength(), 0);
    EXPECT_LT(fade->strength(), 1);
    const QImage midway = card.grab().toImage();
    EXPECT_NE(midway, oldOrder);
    motion.setCurrentTime(motion.duration());
    // Delivers the pending deletion now, so the check below can see that the finished fade is
    // gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(CrossFade::over(*table), nullptr) << "done, the table paints alone again";
    const QImage newOrder = card.grab().toImage();
    // The old, midway and new pictures must all differ, which shows a real blend and not a late
    // jump from one order to the other.
    EXPECT_NE(newOrder, oldOrder);
    EXPECT_NE(midway, newOrder);

    // The reset link and a screen reader's press move alike; no change of order, no fade.
    reset->click();
    ASSERT_NE(CrossFade::over(*table), nullptr) << "reset";
    // Ends the fade of the reset first; otherwise the last check could find that one instead of
    // the one started by the press.
    CrossFade::over(*table)->animation().setCurrentTime(Motion::springy().duration);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(table);
    read->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_NE(CrossFade::over(*table), nullptr) << "pressed";
}

TEST_F(SortableTableWidget, AHiddenTableOrReducedMotionSortsWithoutAFade) {
    CardSurface card;
    auto* table = new SortableTable("test-table", {"name", true}, rows, &card);
    // The card is not shown yet, so there is no old picture worth fading from.
    table->proxy().setTableSort({"value", true});
    EXPECT_EQ(CrossFade::over(*table), nullptr) << "hidden";
    card.show();
    Motion::setReduced(true);
    table->proxy().setTableSort({"value", false});
    // The setting is global and is put back at once, so that later tests move as usual.
    Motion::setReduced(false);
    EXPECT_EQ(CrossFade::over(*table), nullptr) << "reduced";
}

// Counts with an owner's row, for the cells' digits and weights.
struct Count {
    std::string name;
    int count = 0;
    bool own = false;
};

class Counts : public RowTableModel<Count> {
public:
    // After the alignment come a column's fixed width and its cap, where 0 sets none. "Own" is
    // always 60 px wide; the count column gets its cap from the test.
    explicit Counts(int countCap = 0)
        : RowTableModel<Count>({{"Name", "name", false},
                                {"Count of everything", "count", true, Qt::AlignLeft, 0, countCap},
                                {"Own", "own", false, Qt::AlignLeft, 60}}) {}

protected:
    // The texts of the "Own" column contain digits on purpose: equal-width digits must follow from
    // the column being numeric, not from what a cell says.
    TableCell rowCell(const Count& row, int column) const override {
        if (column == 1) return TableCell::plain(QString::number(row.count));
        if (column == 2) return TableCell::plain(row.own ? "yes 1" : "no 0");
        TableCell cell = TableCell::plain(QString::fromStdString(row.name));
        if (row.own) cell.weight = QFont::Bold;
        return cell;
    }
    // Every key but "count" sorts by name, "own" included.
    std::optional<SortValue> rowSortValue(const Count& row, const std::string& key) const override {
        if (key == "count") return SortValue::number(row.count);
        return SortValue::text(row.name);
    }
};

TEST(SortableTableCells, NumbersHaveEqualWidthDigitsAndTheOwnRowIsBold) {
    Counts counts;
    counts.setRows({{"Alpha 2", 1234, false}, {"Mine", 56, true}});
    SortableTable table("counts", {"name", true}, counts);
    table.resize(500, 200);
    table.show();
    const PaintedTexts painted(*table.viewport());
    // The face with equal-width digits is recognised by its font families, which are compared with
    // those each text was painted in.
    const QStringList tabular = Theme::tabularFont(TextStyle::callout).families();
    ASSERT_NE(painted.containing("1234"), nullptr);
    EXPECT_EQ(painted.containing("1234")->font.families(), tabular) << "a numeric column";
    EXPECT_EQ(painted.containing("56")->font.families(), tabular);
    EXPECT_NE(painted.containing("Alpha 2")->font.families(), tabular) << "names keep the text face";
    EXPECT_NE(painted.containing("yes 1")->font.families(), tabular) << "a text column";
    EXPECT_EQ(painted.containing("Alpha 2")->font.weight(), QFont::Normal);
    EXPECT_EQ(painted.containing("Mine")->font.weight(), QFont::Bold) << "bold, not semibold";
}

TEST(SortableTableSpacing, AScreensGridSpacingAndWidthCapsReplaceTheKits) {
    Counts counts(40);
    counts.setRows({{"Alpha", 7, false}, {"Beta", 12, false}, {"Gamma", 3, false}});
    SortableTable table("counts", {"name", true}, counts);
    table.resize(500, 300);
    table.setSpacing(TableSpacing::grid(12, 5));
    table.show();
    QCoreApplication::processEvents();

    // A grid row is the font's height plus the 5 px of spacing, and the header follows the same
    // rule with its own font.
    const int row = QFontMetrics(Theme::font(TextStyle::callout)).height() + 5;
    const int header = QFontMetrics(Theme::capsFont()).height() + 5;
    EXPECT_EQ(table.rowHeight(1), row);
    EXPECT_EQ(table.horizontalHeader()->height(), header);
    EXPECT_EQ(table.fullHeight(), header + 3 * row);

    const auto* delegate = static_cast<const TableCellDelegate*>(table.itemDelegate());
    const auto box = [&](int column) {
        const QModelIndex index = table.model()->index(1, column);
        return delegate->contentBox(table.visualRect(index), index);
    };
    EXPECT_EQ(box(0).left(), 0) << "nothing before the first column";
    // QRect::right() is the last pixel inside the box. A box ending at 99 and the next starting at
    // 112 have 112 - 99 - 1 = 12 px between them.
    EXPECT_EQ(box(1).left() - box(0).right() - 1, 12) << "12 between columns";
    EXPECT_EQ(box(2).left() - box(1).right() - 1, 12);
    EXPECT_EQ(box(2).right(), table.viewport()->width() - 1) << "nothing after the last";
    EXPECT_EQ(box(1).width(), 40) << "the long title is cut at the column's cap";
    EXPECT_EQ(box(1).height(), row) << "no divider takes a line";

    // No line between rows: the pixel where the kit draws one is the row's own.
    const QImage shown = table.viewport()->grab().toImage();
    // The top pixel of the second row, where a divider would lie. It must match the pixel just
    // below it.
    const int lineY = table.rowViewportPosition(1);
    EXPECT_EQ(shown.pixelColor(box(0).right() - 1, lineY), shown.pixelColor(box(0).right() - 1, lineY + 1));

    // Under a wide cap a column is only as wide as its title and cells.
    Counts loose(300);
    loose.setRows({{"Alpha", 7, false}});
    SortableTable fitted("counts", {"name", true}, loose);
    fitted.setSpacing(TableSpacing::grid(12, 5));
    // The cap of 300 is not reached, so the column takes its title's width plus the 12 px between
    // columns.
    EXPECT_EQ(fitted.columnWidth(1), SortHeader::titleWidth("Count of everything") + 12);
}

// A grid whose columns are as wide as their contents stands at the leading edge, 12 apart; with too
// little room its first column gives way, and a reset link beside its title makes room while it shows.
TEST(SortableTableSpacing, ColumnsFittedToTheirContentsStandAtTheLeadingEdge) {
    // This test has no fixture to clear the remembered sort, so it does so itself here and again
    // at the end.
    TableSort::remembered().erase("fitted");
    Counts counts;
    counts.setRows({{"A rather long name of a row", 7, false}, {"Beta", 123456, false}});
    SortableTable table("fitted", {"name", true}, counts);
    table.setSpacing(TableSpacing::grid(12, 5));
    table.fitColumnsToContents();
    table.makeResetBeside(0, "By name");
    table.resize(900, 200);
    table.show();
    QCoreApplication::processEvents();

    const QFontMetrics callout(Theme::font(TextStyle::callout));
    const QFontMetrics tabular(Theme::tabularFont(TextStyle::callout));
    const int name = callout.horizontalAdvance("A rather long name of a row");
    const int count = std::max(tabular.horizontalAdvance("123456"), SortHeader::titleWidth("Count of everything"));
    // The first column carries only the half gap on its right, 6 px, because nothing stands before
    // it. The middle column has 6 on each side, hence 12.
    EXPECT_EQ(table.columnWidth(0), name + 6);
    EXPECT_EQ(table.columnWidth(1), count + 12);
    EXPECT_EQ(table.columnWidth(2), 60) << "a fixed width stays";
    // The viewport is 900 px wide, so at least 300 must stay empty at its far edge.
    EXPECT_LT(table.columnWidth(0) + table.columnWidth(1) + 60, table.viewport()->width() - 300)
        << "nothing stretches to the far edge";

    // The columns need name + 6, count + 12 and 60, together name + count + 78. The table gets
    // name + count + 20, so 58 are missing and the first column alone gives them up.
    table.resize(name + count + 60 - 40, 200);
    QCoreApplication::processEvents();
    EXPECT_EQ(table.columnWidth(0), name + 6 - 58) << "the first column gives way";
    EXPECT_EQ(table.columnWidth(1), count + 12);

    table.resize(900, 200);
    // Leaves the default sort, which brings up the reset link beside the first title.
    table.proxy().setTableSort({"count", false});
    QCoreApplication::processEvents();
    const auto* reset = table.horizontalHeader()->viewport()->findChild<SortReset*>();
    ASSERT_NE(reset, nullptr);
    EXPECT_TRUE(reset->isVisible());
    // Title, 6 px, the link and another 6 px must all fit, even if the column's cells alone would
    // need less.
    EXPECT_GE(table.columnWidth(0), SortHeader::titleWidth("Name") + 6 + reset->width() + 6)
        << "the shown link is part of the first column's header";
    EXPECT_LE(reset->geometry().right(), table.columnWidth(0));
    TableSort::remembered().erase("fitted");
}

// Past the last column of a grid narrower than its card, the header is the card, in either appearance.
TEST(SortableTableSpacing, TheHeaderPastTheLastColumnIsTheCard) {
    TableSort::remembered().erase("fitted");
    Counts counts;
    counts.setRows({{"Alpha", 7, false}});
    SortableTable table("fitted", {"name", true}, counts);
    table.setSpacing(TableSpacing::grid(12, 5));
    table.fitColumnsToContents();
    table.resize(900, 200);
    table.show();
    QCoreApplication::processEvents();
    QHeaderView& header = *table.horizontalHeader();
    // Makes sure that more than 100 px lie past the last column, so the point sampled 20 px from
    // the right edge can't be in a title.
    ASSERT_LT(header.length(), header.width() - 100);
    for (const bool dark : {false, true}) {
        Appearance::shared().setOverride(dark);
        const QImage painted = header.grab().toImage();
        // The picture is in device pixels, so positions are multiplied by the ratio before a pixel
        // is read.
        const double ratio = painted.devicePixelRatio();
        const QColor past = painted.pixelColor(qRound((header.width() - 20) * ratio), qRound(header.height() / 2 * ratio));
        EXPECT_EQ(past.rgb(), Theme::color(ColorToken::surface).rgb()) << "dark: " << dark;
    }
    // The appearance is shared by the whole process, so the override has to be taken off again.
    Appearance::shared().setOverride(std::nullopt);
    TableSort::remembered().erase("fitted");
}

TEST(SortableTableSpacing, TheKitsOwnSpacingPadsEachCellAndDividesTheRows) {
    Counts counts;
    counts.setRows({{"Alpha", 7, false}, {"Beta", 12, false}});
    SortableTable table("counts", {"name", true}, counts);
    table.resize(500, 300);
    table.show();
    QCoreApplication::processEvents();
    const auto* delegate = static_cast<const TableCellDelegate*>(table.itemDelegate());
    const QModelIndex index = table.model()->index(1, 0);
    const QRect cell = table.visualRect(index);
    // 8 px of padding on the left and right, and one line at the top that is kept for the divider.
    EXPECT_EQ(delegate->contentBox(cell, index), cell.adjusted(8, 1, -8, 0));
    EXPECT_EQ(table.rowHeight(1), 32);
    const QImage shown = table.viewport()->grab().toImage();
    // Sampled 2 px into the cell, inside the padding, where no text can cover the divider.
    EXPECT_EQ(shown.pixelColor(cell.left() + 2, cell.top()).rgb(), Theme::color(ColorToken::border).rgb());
}

TEST(SortHeaderLook, TheActiveColumnsArrowIsBold) {
    // The ink a painting leaves, as alpha summed over the pixels.
    const QSize size(SortHeader::titleWidth("Seen") + 20, 20);
    // Adding up alpha measures how much was drawn whatever its colour, so the coloured title and
    // the black symbol can be compared.
    const auto ink = [&](const std::function<void(QPainter&)>& paint) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        paint(painter);
        painter.end();
        double total = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                total += image.pixelColor(x, y).alphaF();
        return total;
    };
    const auto title = [&](bool active) {
        return ink([&](QPainter& painter) {
            SortHeader::paintTitle(painter, QRect(QPoint(), size), "Seen", active, true, Qt::AlignLeft);
        });
    };
    // The title is in both pictures, so the difference is the ink that being active adds.
    const double arrow = title(true) - title(false);
    // The same arrow drawn plainly in an 8 by 8 box is the measure for a normal stroke.
    const double symbol =
        ink([&](QPainter& painter) { Symbols::paint(painter, "arrow.up", QRectF(0, 6, 8, 8), Qt::black); });
    // With a symbol that drew nothing, the next check would pass for any arrow at all.
    EXPECT_GT(symbol, 0);
    // If the plain symbol comes to 20, for example, the header's arrow must exceed 28.
    EXPECT_GT(arrow, 1.4 * symbol) << "heavier than the symbol's own stroke";
}

} // namespace
} // namespace lumo::testing
