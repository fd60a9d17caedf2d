#pragma once

#include "app/model/allapps/AllAppsTable.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <functional>
#include <vector>

namespace lumo {

class Clock;
class PortfolioModel;
class RowHover;

// The all-apps table's rows, one per app in the current sort, with the column widths of the
// table's width. The delegate paints each row's cells from its AllAppsRow.
class AllAppsListModel : public QAbstractListModel {
    Q_OBJECT
public:
    AllAppsListModel(const PortfolioModel& portfolio, const Clock& clock, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The model's lists as the view reads them now.
    AllAppsTable table() const;
    const std::vector<AllAppsRow>& rows() const { return rows_; }
    const AllAppsWidths& widths() const { return widths_; }
    const TableSort& sort() const { return sort_; }
    void setSort(const TableSort& sort);
    void setTableWidth(double width);
    double now() const;
    void rebuild();

Q_SIGNALS:
    void sortChanged();

private:
    QString spokenCells(const AllAppsRow& row) const;
    const PortfolioModel& portfolio_;
    const Clock& clock_;
    TableSort sort_;
    double tableWidth_ = 0;
    AllAppsWidths widths_;
    std::vector<AllAppsRow> rows_;
};

// Paints one all-apps row: app, stage, score, top 10, moves, downloads and next check.
class AllAppsDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit AllAppsDelegate(const AllAppsListModel& rows, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    // The least height of a row; a name or line that wraps makes it taller.
    static constexpr int rowHeight = 62;
    // The height of the row at the table's width.
    static int heightOf(const AllAppsRow& row, int width);
    // Where the hover fill of each row stands.
    void setHover(const RowHover* hover) { hover_ = hover; }

private:
    const AllAppsListModel& rows_;
    const RowHover* hover_ = nullptr;
};

} // namespace lumo
