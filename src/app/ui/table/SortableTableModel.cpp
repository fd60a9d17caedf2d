/*
 * Answers Qt's questions about cells and headers from a fixed list of columns and the cell() a
 * subclass provides. Views reading the standard roles get text, tooltip and alignment, while
 * cellRole hands over the whole TableCell.
 */
#include "app/ui/table/SortableTableModel.h"

namespace lumo {

SortableTableModel::SortableTableModel(std::vector<TableColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)) {}

int SortableTableModel::columnOf(const std::string& key) const {
    // Columns that do not sort share the empty key, so an empty key matches none of them and gives
    // -1.
    for (size_t i = 0; i < columns_.size(); ++i)
        if (!key.empty() && columns_[i].key == key) return static_cast<int>(i);
    return -1;
}

int SortableTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant SortableTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    switch (role) {
    case Qt::DisplayRole:
        return cell(index.row(), index.column()).text;
    case Qt::ToolTipRole: {
        const QString tip = cell(index.row(), index.column()).toolTip;
        // An invalid variant tells Qt there is no tooltip.
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(columns_[static_cast<size_t>(index.column())].alignment |
                                   Qt::AlignVCenter);
    case cellRole: {
        TableCell shown = cell(index.row(), index.column());
        // A cell can ask for tabular digits itself, and a numeric column turns them on for all its
        // cells. The change is made to a local copy.
        shown.tabularDigits = shown.tabularDigits || columns_[static_cast<size_t>(index.column())].numeric;
        return QVariant::fromValue(shown);
    }
    default:
        return {};
    }
}

QVariant SortableTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    const TableColumn& column = columns_[static_cast<size_t>(section)];
    if (role == Qt::DisplayRole) return column.title;
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(column.alignment | Qt::AlignVCenter);
    return {};
}

} // namespace lumo
