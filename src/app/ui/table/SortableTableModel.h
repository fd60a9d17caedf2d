#pragma once

#include "app/model/TableSort.h"
#include "app/ui/table/TableCell.h"

#include <QAbstractTableModel>
#include <string>
#include <vector>

namespace lumo {

// One column of a sortable table. A column without a key does not sort; a numeric one starts
// high to low and draws its digits at equal width.
struct TableColumn {
    QString title;
    std::string key;
    bool numeric = false;
    Qt::Alignment alignment = Qt::AlignLeft;
    // Fixed width in pixels, the cells' spacing included; 0 shares the remaining width.
    int width = 0;
    // With no fixed width: the column fits its title and cells, their content at most this wide
    // (spacing aside). 0 shares the remaining width.
    int maxWidth = 0;
};

// The rows of one sortable table: each cell as a TableCell (in `cellRole`; a numeric column's with
// tabular digits) and each row's value under a sort key. Subclasses give the rows; RowTableModel keeps them
// as a list.
class SortableTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int cellRole = Qt::UserRole + 1;

    explicit SortableTableModel(std::vector<TableColumn> columns, QObject* parent = nullptr);
    const std::vector<TableColumn>& columns() const { return columns_; }
    // The column with that sort key, or -1.
    int columnOf(const std::string& key) const;

    virtual TableCell cell(int row, int column) const = 0;
    virtual std::optional<SortValue> sortValue(int row, const std::string& key) const = 0;

    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<TableColumn> columns_;
};

// A sortable table over a list of rows of one kind. A subclass says what each row shows and what
// it sorts by; each row's cells are built once when the rows are set, so painting builds nothing.
template <typename Row> class RowTableModel : public SortableTableModel {
public:
    using SortableTableModel::SortableTableModel;

    void setRows(std::vector<Row> rows) {
        beginResetModel();
        rows_ = std::move(rows);
        cells_.clear();
        cells_.reserve(rows_.size() * columns().size());
        for (const Row& row : rows_)
            for (size_t column = 0; column < columns().size(); ++column)
                cells_.push_back(rowCell(row, static_cast<int>(column)));
        endResetModel();
    }
    const std::vector<Row>& rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    TableCell cell(int row, int column) const override {
        return cells_.at(static_cast<size_t>(row) * columns().size() + static_cast<size_t>(column));
    }
    std::optional<SortValue> sortValue(int row, const std::string& key) const override {
        return rowSortValue(rows_.at(static_cast<size_t>(row)), key);
    }

protected:
    virtual TableCell rowCell(const Row& row, int column) const = 0;
    virtual std::optional<SortValue> rowSortValue(const Row& row, const std::string& key) const = 0;

private:
    std::vector<Row> rows_;
    std::vector<TableCell> cells_;
};

} // namespace lumo
