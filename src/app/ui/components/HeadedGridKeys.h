#pragma once

#include <QObject>

class QWidget;

namespace lumo {

// The keys of a small headed table (HeadedGrid): the table is one Tab stop, on the cell last
// visited, and the arrows, Home and End move over its cells, as a screen reader's table does.
class HeadedGridKeys : public QObject {
    Q_OBJECT
public:
    // Once the table's cells are laid out.
    static void install(QWidget& container);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit HeadedGridKeys(QWidget& container);
    // The shown cell `rows` and `columns` away from (row, column), or the nearest one short of it.
    QWidget* cellToward(int row, int column, int rows, int columns) const;

    QWidget& container_;
};

} // namespace lumo
