#pragma once

#include "app/ui/table/SortableTableModel.h"
#include "research/Rival.h"
#include "research/Rivals.h"

#include <vector>

namespace lumo {

// The rivals card's rows: keyword, popularity, the app's rank and one column per watched rival.
class RivalsTableModel : public RowTableModel<Rivals::Row> {
public:
    explicit RivalsTableModel(std::vector<Rival> rivals);

protected:
    TableCell rowCell(const Rivals::Row& row, int column) const override;
    std::optional<SortValue> rowSortValue(const Rivals::Row& row, const std::string& key) const override;

private:
    std::vector<Rival> rivals_;
};

} // namespace lumo
