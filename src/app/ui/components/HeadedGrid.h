#pragma once

class QWidget;

namespace lumo {

// A small table laid out by a grid layout: its first row holds the column headers (above an empty
// corner), its first column the row headers, the rest its cells. Places are the layout's own, not
// worked out from where widgets stand, so an empty corner or a stretch column changes nothing.
struct HeadedGrid {
    HeadedGrid() = delete;

    // The counts of the table's rows and columns, headers left out; 0 for a widget that is none.
    static int rowCount(const QWidget& container);
    static int columnCount(const QWidget& container);
    // The widget at a place among the cells, of a row's header, of a column's header; null for none.
    static QWidget* cell(const QWidget& container, int row, int column);
    static QWidget* rowHeader(const QWidget& container, int row);
    static QWidget* columnHeader(const QWidget& container, int column);
    // Where `widget` stands among the cells (row, column); false for a header or another widget.
    static bool placeOf(const QWidget& widget, int& row, int& column);
};

} // namespace lumo
