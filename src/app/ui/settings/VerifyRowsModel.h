#pragma once

#include "app/model/AccountTexts.h"
#include "app/ui/table/SortableTableModel.h"

namespace lumo {

// The comparison's rows as a sortable table: a mark, the record type, the count here and in Vantor.
class VerifyRowsModel : public RowTableModel<SyncVerifyReport::KindRow> {
public:
    explicit VerifyRowsModel(QObject* parent = nullptr);

protected:
    TableCell rowCell(const SyncVerifyReport::KindRow& row, int column) const override;
    std::optional<SortValue> rowSortValue(const SyncVerifyReport::KindRow& row, const std::string& key) const override;
};

} // namespace lumo
