#pragma once

#include "app/ui/table/SortableTableModel.h"
#include "pricing/PriceSuggestion.h"

#include <QString>
#include <optional>
#include <set>
#include <string>

namespace lumo {

// One country of the price table with what it shows worked out once, so neither painting nor a
// re-sort looks up a name or formats an amount.
struct PriceTableRow {
    PriceSuggestion suggestion;
    std::string name;
    QString tag;
    bool setByYou = false;
    bool changeRow = false;
    std::optional<double> change;
    std::optional<int> levelPercent;
    QString level;
    QString now;
    QString suggested;

    static PriceTableRow of(PriceSuggestion suggestion);
};

// The price table's rows: the choice box, country, price level, today's and the suggested price,
// and the change.
class PriceTableModel : public RowTableModel<PriceTableRow> {
    Q_OBJECT
public:
    enum Column { chosenColumn, countryColumn, levelColumn, nowColumn, suggestedColumn, changeColumn };

    explicit PriceTableModel(QObject* parent = nullptr);
    // Put in country order, the order rows with equal sort values keep.
    void setSuggestions(const std::vector<PriceSuggestion>& suggestions);
    // The chosen countries, for screen readers to tell each box's state; owned by the table.
    void setChosen(const std::set<std::string>* chosen) { chosen_ = chosen; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

protected:
    TableCell rowCell(const PriceTableRow& row, int column) const override;
    std::optional<SortValue> rowSortValue(const PriceTableRow& row, const std::string& key) const override;

private:
    const std::set<std::string>* chosen_ = nullptr;
};

} // namespace lumo
