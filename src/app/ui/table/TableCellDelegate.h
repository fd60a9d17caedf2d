#pragma once

#include <QStyledItemDelegate>

namespace lumo {

class RowHover;
struct TableCell;

// Paints the cells of a sortable table from their TableCell: the row's hover fill, a divider
// between rows, then the cell's text, pill, tag, bar, chart or symbol.
class TableCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int padding = 8;
    static constexpr int rowHeight = 32;

    explicit TableCellDelegate(QObject* parent = nullptr);
    void setHover(const RowHover* hover) { hover_ = hover; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The height the row of `index` needs; a table sized by its delegate asks it once per shown row.
    virtual int rowHeightFor(const QModelIndex& index) const;

    // The cell's content into a box (the cell less its padding).
    static void paintCell(QPainter& painter, const QRect& box, const TableCell& cell,
                          Qt::Alignment alignment);

private:
    const RowHover* hover_ = nullptr;
};

} // namespace lumo
