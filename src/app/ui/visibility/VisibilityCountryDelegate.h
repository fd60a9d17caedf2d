#pragma once

#include "app/model/visibility/VisibilityCountryTable.h"
#include "app/ui/table/TableCellDelegate.h"

class QSortFilterProxyModel;

namespace lumo {

class VisibilityCountryRows;

// Paints the visibility table's country cell (tag, name and the new-language mark) and its
// before → after cells (before muted, arrow faint, after in the text colour) over the kit's row look.
// A row whose country carries the new-language mark asks for the height that keeps its padding.
class VisibilityCountryDelegate : public TableCellDelegate {
    Q_OBJECT
public:
    VisibilityCountryDelegate(const VisibilityCountryRows& rows, const QSortFilterProxyModel& proxy,
                              QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    int rowHeightFor(const QModelIndex& index) const override;
    int contentWidthFor(const QModelIndex& index) const override;
    // Pointing at the new-language mark explains it; elsewhere the cell's own tooltip shows.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The row's divider, 6 px above, the name (and the mark under it), 6 px below.
    static int countryCellHeight(bool newLanguage);

private:
    const VisibilityCountryTable::Row& rowAt(const QModelIndex& index) const;

    const VisibilityCountryRows& rows_;
    const QSortFilterProxyModel& proxy_;
};

} // namespace lumo
