#pragma once

#include "app/ui/components/Surfaces.h"

#include <set>
#include <string>
#include <vector>

namespace lumo {

class PriceTableDelegate;
class PriceTableModel;
class SortableTable;
struct PriceSuggestion;

// The countries of one product on a card: one sortable table, remembered as "prices", whose boxes
// choose the countries to save. It shows the chosen set it is given and reports each toggle. Tab
// enters the boxes, the arrow keys move between them and Space or Enter toggles one.
class PriceTable : public CardSurface {
    Q_OBJECT
public:
    explicit PriceTable(QWidget* parent = nullptr);
    void setSuggestions(const std::vector<PriceSuggestion>& suggestions);
    // Only the rows whose price would change, or all.
    void setChangesOnly(bool changesOnly);
    void setChosen(const std::set<std::string>& chosen);
    // The shown rows in their current order, by territory.
    std::vector<std::string> shownTerritories() const;
    SortableTable& table() { return *table_; }
    double biggest() const { return biggest_; }

Q_SIGNALS:
    void toggled(const std::string& territory, bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyFilter();
    void keepFocusOnBoxes(const QModelIndex& current);

    PriceTableModel* rows_;
    SortableTable* table_;
    PriceTableDelegate* delegate_;
    std::set<std::string> chosen_;
    bool changesOnly_ = true;
    double biggest_ = 0.01;
};

} // namespace lumo
