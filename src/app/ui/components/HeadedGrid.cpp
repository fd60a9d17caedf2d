/*
 * Reads a table out of a widget's grid layout, translating between cell places and layout places,
 * which are one further along in both directions because of the headers. Lookups go through one
 * bounds-checked helper that gives null for a widget without a grid layout or a place without a
 * widget.
 */
#include "app/ui/components/HeadedGrid.h"

#include <QGridLayout>
#include <QWidget>

namespace lumo {

namespace {

const QGridLayout* headedLayout(const QWidget& container) {
    return qobject_cast<const QGridLayout*>(container.layout());
}

QWidget* widgetAt(const QWidget& container, int row, int column) {
    const QGridLayout* grid = headedLayout(container);
    if (!grid || row < 0 || column < 0 || row >= grid->rowCount() || column >= grid->columnCount())
        return nullptr;
    const QLayoutItem* item = grid->itemAtPosition(row, column);
    return item ? item->widget() : nullptr;
}

} // namespace

int HeadedGrid::rowCount(const QWidget& container) {
    const QGridLayout* grid = headedLayout(container);
    return grid ? grid->rowCount() - 1 : 0;
}

int HeadedGrid::columnCount(const QWidget& container) {
    // A column without a header is room beside the table (a stretch), not one of its columns.
    int count = 0;
    // Counting stops at the first column without a header widget, so headers in layout columns 1
    // to 3 give 3, whatever stands beyond a gap.
    while (widgetAt(container, 0, count + 1))
        ++count;
    return count;
}

QWidget* HeadedGrid::cell(const QWidget& container, int row, int column) {
    if (column >= columnCount(container)) return nullptr;
    // The row and column must not be negative, as -1 would land on the headers.
    return widgetAt(container, row + 1, column + 1);
}

QWidget* HeadedGrid::rowHeader(const QWidget& container, int row) {
    return widgetAt(container, row + 1, 0);
}

QWidget* HeadedGrid::columnHeader(const QWidget& container, int column) {
    return widgetAt(container, 0, column + 1);
}

bool HeadedGrid::placeOf(const QWidget& widget, int& row, int& column) {
    const QWidget* container = widget.parentWidget();
    const QGridLayout* grid = container ? headedLayout(*container) : nullptr;
    const int index = grid ? grid->indexOf(&widget) : -1;
    if (index < 0) return false;
    int rowSpan = 0;
    int columnSpan = 0;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    // From layout places to cell places: layout row 2, column 1 becomes row 1, column 0, and a
    // header gets -1. The outputs are written even when the result is then false.
    --row;
    --column;
    return row >= 0 && column >= 0 && column < columnCount(*container);
}

} // namespace lumo
