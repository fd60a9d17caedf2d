#pragma once

#include "app/ui/table/TableCellDelegate.h"

class QSortFilterProxyModel;

namespace lumo {

class VisibilityCountryRows;

// Paints the visibility table's country cell (tag, name and the new-language mark) and its
// before → after cells (before muted, arrow faint, after in the text colour) over the kit's row look.
class VisibilityCountryDelegate : public TableCellDelegate {
    Q_OBJECT
public:
    VisibilityCountryDelegate(const VisibilityCountryRows& rows, const QSortFilterProxyModel& proxy,
                              QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    const VisibilityCountryRows& rows_;
    const QSortFilterProxyModel& proxy_;
};

} // namespace lumo
