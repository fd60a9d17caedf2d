#pragma once

#include "app/ui/table/TableSpacing.h"

#include <QStyledItemDelegate>

namespace lumo {

struct TableCell;

// Paints the cells of a sortable table from their TableCell: a divider between rows, then the cell's text, pill, tag, bar, chart or symbol, spaced by the table's
// TableSpacing.
class TableCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // The kit's spacing: each cell's padding and each row's height.
    static constexpr int padding = TableSpacing{}.edge;
    static constexpr int rowHeight = TableSpacing{}.rowHeight;

    explicit TableCellDelegate(QObject* parent = nullptr);
    const TableSpacing& spacing() const { return spacing_; }
    void setSpacing(const TableSpacing& spacing) { spacing_ = spacing; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The height the row of `index` needs; a table sized by its delegate asks it once per shown row.
    virtual int rowHeightFor(const QModelIndex& index) const;
    // The width the content of the cell at `index` takes at its ideal size, its spacing aside.
    virtual int contentWidthFor(const QModelIndex& index) const;
    // The part of a cell's rect its content takes, inside the spacing.
    QRect contentBox(const QRect& cell, const QModelIndex& index) const;

    // The cell's content into a box (the cell less its padding).
    static void paintCell(QPainter& painter, const QRect& box, const TableCell& cell,
                          Qt::Alignment alignment);
    // The width the cell's content takes at its ideal size.
    static int contentWidth(const TableCell& cell);
    // The font of a text cell.
    static QFont textFont(const TableCell& cell);

private:
    TableSpacing spacing_;
};

} // namespace lumo
