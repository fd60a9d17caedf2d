#pragma once

#include "app/ui/table/TableCellDelegate.h"

#include <set>
#include <string>

class QSortFilterProxyModel;

namespace lumo {

class PriceTableModel;
struct PriceTableRow;

// Paints the price table's own cells (the choice box, the country with its tag and "set by you",
// the level bar and the change bar) over the kit's row look, and turns a click on a box, or Space
// and Enter on the focused one, into a toggle of that country.
class PriceTableDelegate : public TableCellDelegate {
    Q_OBJECT
public:
    PriceTableDelegate(const PriceTableModel& rows, const QSortFilterProxyModel& proxy,
                       QObject* parent = nullptr);
    void setChosen(const std::set<std::string>* chosen) { chosen_ = chosen; }
    void setBiggest(double biggest) { biggest_ = biggest; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    // Switches the row's country in or out; rows whose price stays can't be chosen.
    void toggle(const QModelIndex& index);

Q_SIGNALS:
    // The owner clicked the box of a country whose price would change.
    void toggled(const std::string& territory, bool on);

private:
    const PriceTableRow& rowAt(const QModelIndex& index) const;
    void paintBox(QPainter& painter, const QRect& box, const PriceTableRow& row) const;
    static void paintCountry(QPainter& painter, const QRect& box, const PriceTableRow& row);
    static void paintLevel(QPainter& painter, const QRect& box, const PriceTableRow& row);
    void paintChange(QPainter& painter, const QRect& box, const PriceTableRow& row) const;

    const PriceTableModel& rows_;
    const QSortFilterProxyModel& proxy_;
    const std::set<std::string>* chosen_ = nullptr;
    double biggest_ = 0.01;
};

} // namespace lumo
