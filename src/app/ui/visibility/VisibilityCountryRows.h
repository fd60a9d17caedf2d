#pragma once

#include "app/model/visibility/VisibilityCountryTable.h"
#include "app/ui/table/SortableTableModel.h"

namespace lumo {

// The visibility card's countries as table rows; the before-and-after and country cells are
// painted by VisibilityCountryDelegate from the row itself.
class VisibilityCountryRows : public RowTableModel<VisibilityCountryTable::Row> {
    Q_OBJECT
public:
    enum Column { countryColumn, seenColumn, changeColumn, viewsColumn, downloadsColumn };

    explicit VisibilityCountryRows(QObject* parent = nullptr);
    QVariant data(const QModelIndex& index, int role) const override;

protected:
    TableCell rowCell(const VisibilityCountryTable::Row& row, int column) const override;
    std::optional<SortValue> rowSortValue(const VisibilityCountryTable::Row& row,
                                          const std::string& key) const override;
};

} // namespace lumo
