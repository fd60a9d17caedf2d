#include "app/ui/table/TableSortProxy.h"

#include "app/ui/table/SortableTableModel.h"

namespace lumo {

TableSortProxy::TableSortProxy(QObject* parent) : QSortFilterProxyModel(parent) {}

void TableSortProxy::setTable(SortableTableModel* table) {
    if (table_) disconnect(table_, nullptr, this, nullptr);
    table_ = table;
    forgetValues();
    // Connected before the proxy's own handlers, so a re-sort never reads a stale value.
    if (table_) {
        const auto forget = [this] { forgetValues(); };
        connect(table_, &QAbstractItemModel::modelReset, this, forget);
        connect(table_, &QAbstractItemModel::layoutChanged, this, forget);
        connect(table_, &QAbstractItemModel::dataChanged, this, forget);
        connect(table_, &QAbstractItemModel::rowsInserted, this, forget);
        connect(table_, &QAbstractItemModel::rowsRemoved, this, forget);
        connect(table_, &QAbstractItemModel::rowsMoved, this, forget);
    }
    setSourceModel(table_);
    resort();
}

void TableSortProxy::setTableSort(const TableSort& sort) {
    if (sort == sort_) return;
    Q_EMIT tableSortAboutToChange();
    sort_ = sort;
    forgetValues();
    resort();
    Q_EMIT tableSortChanged();
}

void TableSortProxy::resort() {
    // The direction lives in the comparison, so rows without a value stay last either way; the
    // proxy itself always sorts "ascending", and skips a sort by the same column and order.
    sort(-1);
    sort(0, Qt::AscendingOrder);
}

void TableSortProxy::setRowFilter(std::function<bool(int sourceRow)> keep) {
    keep_ = std::move(keep);
    invalidateFilter();
}

void TableSortProxy::forgetValues() const {
    values_.clear();
}

const std::optional<SortValue>& TableSortProxy::valueOf(int sourceRow) const {
    auto& value = values_.at(static_cast<size_t>(sourceRow));
    if (!value) value = table_->sortValue(sourceRow, sort_.key);
    return *value;
}

bool TableSortProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    if (!table_) return left.row() < right.row();
    // Sized before either value is taken, so neither reference moves.
    if (const auto rows = static_cast<size_t>(table_->rowCount()); values_.size() != rows)
        values_.assign(rows, std::nullopt);
    const auto& a = valueOf(left.row());
    const auto& b = valueOf(right.row());
    if (sort_.goesBefore(a, b)) return true;
    if (sort_.goesBefore(b, a)) return false;
    // Ties keep the table's own order, whatever order an earlier sort left.
    return left.row() < right.row();
}

bool TableSortProxy::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    return !keep_ || keep_(sourceRow);
}

} // namespace lumo
