#pragma once

#include "app/model/TableSort.h"
#include "app/ui/components/PaintedItems.h"
#include "app/ui/components/PaintedTable.h"
#include "app/ui/components/SortHeader.h"
#include "app/ui/table/TableSpacing.h"

#include <QTableView>
#include <optional>
#include <string>

namespace lumo {

class SortableTableModel;
class TableCellDelegate;
class TableSortProxy;

// A sortable table: the rows of a SortableTableModel through a TableSortProxy, the kit's sort
// headers and painted cells; a new order fades in over the old (SortFade). Its rows only show
// figures, so they take no hover fill: nothing happens when one is clicked. It starts from the
// sort remembered under its table id (else its default) and remembers every change, for the rest of the run.
// Screen readers meet it as a table: its column headers as buttons (the active one selected, its direction
// as its value, pressing one sorts), then each shown row, headed by its first value and described by all
// its cells' texts, and its cells, each with its column's and row's header; the focus they hear is the
// cell the keyboard is on.
class SortableTable : public QTableView, public PaintedItems, public PaintedTable {
    Q_OBJECT
public:
    SortableTable(std::string tableID, TableSort defaultSort, SortableTableModel& rows,
                  QWidget* parent = nullptr);

    TableSortProxy& proxy() { return *proxy_; }
    const TableSort& defaultSort() const { return default_; }
    // Reads and writes the table's sort, for a SortReset or anything else bound to it.
    SortBinding sortBinding();
    // A "Reset" link bound to this table that shows while the sort differs from the default.
    SortReset* makeReset(const QString& defaultName, QWidget* parent);
    // The same link in the header row, 6 after the title of `column` (a leading-aligned column),
    // following the column as it is resized; a column fitted to its contents makes room for it
    // while it shows.
    SortReset* makeResetBeside(int column, const QString& defaultName);
    // Shows only the first `count` rows of the current order; none shows all.
    void setShownRows(std::optional<int> count);
    // Every column without a fixed width is as wide as its title and shown cells (up to its cap,
    // when it has one), so the columns stand at the leading edge with only the spacing between
    // them. Given less room than that, the first column gives way and its texts are cut.
    void fitColumnsToContents();
    // Each shown row takes the height its delegate's rowHeightFor gives (never less than the
    // kit's row height), for tables whose rows need more room. Other tables keep one fixed
    // height, so sorting and scrolling a long table measure nothing.
    void sizeRowsByDelegate();
    // The height that shows every shown row without scrolling.
    int fullHeight() const;
    // The screen's own spacing in place of the kit's, for the header, the rows and the cell
    // delegate in place now (a screen with a delegate of its own sets that first).
    void setSpacing(const TableSpacing& spacing);
    const TableSpacing& spacing() const { return spacing_; }

    int paintedItemCount() const override;
    Item paintedItem(int index) const override;
    void pressPaintedItem(int index) override;
    QAccessible::Role paintedItemsRole() const override { return QAccessible::Table; }

    int tableRowCount() const override;
    int tableColumnCount() const override;
    int tableCellItem(Cell cell) const override;
    std::optional<Cell> tableItemCell(int item) const override;
    int tableColumnHeaderItem(int column) const override;
    int tableRowHeaderItem(int row) const override;
    QString tableRowDescription(int row) const override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyShownRows();
    // The rows of the proxy that show, in their order.
    std::vector<int> shownProxyRows() const;
    Item headerItem(int column) const;
    // What a whole row says: its cells' spoken texts, each past the first named by its column.
    QString rowText(int proxyRow) const;
    Item rowHeaderItem(int proxyRow) const;
    Item cellItem(int proxyRow, int column) const;
    void sizeShownRows();
    // Measures the columns that fit their contents, then places them.
    void fitColumns();
    // The fitted widths, the first column giving way when the viewport is narrower than them all.
    void placeFittedColumns();
    int fittedWidth(int column) const;

    std::string tableID_;
    TableSort default_;
    SortableTableModel& rows_;
    TableSortProxy* proxy_;
    TableCellDelegate* delegate_;
    std::optional<int> shownRows_;
    bool rowsSizedByDelegate_ = false;
    bool fitsContents_ = false;
    // The column whose title a reset link stands beside, and the link; none without one.
    int resetColumn_ = -1;
    SortReset* resetBeside_ = nullptr;
    // Each column's width fitted to its contents; 0 for one that is fixed or shares the rest.
    std::vector<int> fitted_;
    TableSpacing spacing_;
};

} // namespace lumo
