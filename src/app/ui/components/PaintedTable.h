#pragma once

#include <QString>
#include <optional>

namespace lumo {

// A widget whose painted items (PaintedItems) stand in rows and columns derives from this too:
// assistive technology then meets it as a table with the Table interface, and each cell with its
// row, its column and their headers, so a screen reader can say where it is. Rows and columns
// count from 0; while the table has no rows, the widget is no table.
class PaintedTable {
public:
    struct Cell {
        int row = 0;
        int column = 0;
        bool operator==(const Cell&) const = default;
    };

    PaintedTable() = default;
    virtual ~PaintedTable() = default;
    PaintedTable(const PaintedTable&) = delete;
    PaintedTable& operator=(const PaintedTable&) = delete;

    virtual int tableRowCount() const = 0;
    virtual int tableColumnCount() const = 0;
    // The painted item at a cell; -1 where there is none (the short last row of a grid of tiles).
    virtual int tableCellItem(Cell cell) const = 0;
    // Where a painted item stands, when it is one of the cells.
    virtual std::optional<Cell> tableItemCell(int item) const = 0;
    // The painted items that head a column and a row; -1 for none.
    virtual int tableColumnHeaderItem(int) const { return -1; }
    virtual int tableRowHeaderItem(int) const { return -1; }
    // What a whole row says; empty for a row its cells say enough of.
    virtual QString tableRowDescription(int) const { return {}; }
};

} // namespace lumo
