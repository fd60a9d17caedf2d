#pragma once

#include "app/ui/table/SortableTableModel.h"
#include "store/KeywordStatus.h"

namespace lumo {

class AppModel;

// The selected app's tracked keywords with their latest rank and move, kept in step with the model.
class KeywordTableModel : public RowTableModel<KeywordStatus> {
    Q_OBJECT
public:
    enum Column { term, country, rank, move, popularity, columns };
    static constexpr const char* tableID = "keywords";
    // Most searched first.
    static TableSort defaultSort() { return {"popularity", false}; }

    explicit KeywordTableModel(AppModel& model, QObject* parent = nullptr);

protected:
    TableCell rowCell(const KeywordStatus& status, int column) const override;
    std::optional<SortValue> rowSortValue(const KeywordStatus& status, const std::string& key) const override;
};

} // namespace lumo
