/*
 * Moves the keyboard focus between a table's cells with the arrow, Home and End keys. An event
 * filter on the cells finds the pressed cell's place in the grid, looks for a cell in the key's
 * direction and hands over both the focus and the tab stop. Cells are looked up once at
 * installation, so the grid has to be filled before that.
 */
#include "app/ui/components/HeadedGridKeys.h"

#include "app/ui/components/FocusOutline.h"
#include "app/ui/components/HeadedGrid.h"

#include <QKeyEvent>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

namespace lumo {

void HeadedGridKeys::install(QWidget& container) {
    new HeadedGridKeys(container);
}

// The container is the parent, so this object lives as long as the table. The first cell found
// starts as the tab stop and the others take focus by click, which lets Tab enter the table
// without stopping at each cell.
HeadedGridKeys::HeadedGridKeys(QWidget& container) : QObject(&container), container_(container) {
    bool first = true;
    for (int row = 0; row < HeadedGrid::rowCount(container); ++row)
        for (int column = 0; column < HeadedGrid::columnCount(container); ++column) {
            QWidget* cell = HeadedGrid::cell(container, row, column);
            if (!cell) continue;
            cell->setFocusPolicy(first ? Qt::TabFocus : Qt::ClickFocus);
            first = false;
            cell->installEventFilter(this);
            FocusOutline::follow(*cell);
        }
}

// Walks up to the given distance and keeps the last visible cell met, so the farthest one wins.
// Home from column 3 passes -3 and tries 2, 1 and 0; if column 0 is hidden, the result is column
// 1. Null means that no step reached a visible cell.
QWidget* HeadedGridKeys::cellToward(int row, int column, int rows, int columns) const {
    QWidget* found = nullptr;
    const int steps = std::max(std::abs(rows), std::abs(columns));
    const int rowStep = rows == 0 ? 0 : rows / std::abs(rows);
    const int columnStep = columns == 0 ? 0 : columns / std::abs(columns);
    for (int step = 1; step <= steps; ++step) {
        const int toRow = row + step * rowStep;
        const int toColumn = column + step * columnStep;
        // Before the first row or column stand the headers, which are no cells.
        if (toRow < 0 || toColumn < 0) break;
        QWidget* cell = HeadedGrid::cell(container_, toRow, toColumn);
        if (cell && !cell->isHidden()) found = cell;
    }
    return found;
}

bool HeadedGridKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* cell = static_cast<QWidget*>(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    int row = 0;
    int column = 0;
    // Combinations with modifiers stay with the cell, but the keypad flag alone doesn't count as
    // one.
    if (key->modifiers() & ~Qt::KeypadModifier || !HeadedGrid::placeOf(*cell, row, column)) return false;
    const int columns = HeadedGrid::columnCount(container_);
    QWidget* next = nullptr;
    switch (key->key()) {
    case Qt::Key_Left:
        next = cellToward(row, column, 0, -1);
        break;
    case Qt::Key_Right:
        next = cellToward(row, column, 0, 1);
        break;
    case Qt::Key_Up:
        next = cellToward(row, column, -1, 0);
        break;
    case Qt::Key_Down:
        next = cellToward(row, column, 1, 0);
        break;
    case Qt::Key_Home:
        next = cellToward(row, column, 0, -column);
        break;
    case Qt::Key_End:
        next = cellToward(row, column, 0, columns - 1 - column);
        break;
    default:
        return false;
    }
    // At the table's edge the key stays in the table, as it does on the board.
    if (next && next != cell) {
        // The tab stop moves along with the focus, so tabbing back into the table returns to the
        // cell reached here.
        next->setFocusPolicy(Qt::TabFocus);
        next->setFocus(Qt::OtherFocusReason);
        cell->setFocusPolicy(Qt::ClickFocus);
    }
    return true;
}

} // namespace lumo
