#pragma once

#include "app/model/TableSort.h"

#include <QSortFilterProxyModel>
#include <functional>
#include <optional>
#include <vector>

namespace lumo {

class SortableTableModel;

// Orders a sortable table's rows by its TableSort: stable on the rows' own order, rows without a
// value last in both directions, numbers before texts ascending, texts in the localized order.
// An optional filter keeps only some source rows.
class TableSortProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit TableSortProxy(QObject* parent = nullptr);

    void setTable(SortableTableModel* table);
    SortableTableModel* table() const { return table_; }
    const TableSort& tableSort() const { return sort_; }
    void setTableSort(const TableSort& sort);
    void setRowFilter(std::function<bool(int sourceRow)> keep);

Q_SIGNALS:
    // Before a new sort reorders the rows, while they still stand in the old order.
    void tableSortAboutToChange();
    void tableSortChanged();

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    const std::optional<SortValue>& valueOf(int sourceRow) const;
    void forgetValues() const;
    void resort();

    SortableTableModel* table_ = nullptr;
    TableSort sort_;
    std::function<bool(int)> keep_;
    // Each source row's value under the current key, read once per sort.
    mutable std::vector<std::optional<std::optional<SortValue>>> values_;
};

} // namespace lumo
