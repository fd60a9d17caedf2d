#include "app/ui/table/SortableTable.h"

#include "app/ui/components/RowHover.h"
#include "app/ui/components/Theme.h"
#include "app/ui/table/SortHeaderView.h"
#include "app/ui/table/SortableTableModel.h"
#include "app/ui/table/TableCellDelegate.h"
#include "app/ui/table/TableSortProxy.h"

#include <QHeaderView>
#include <algorithm>

namespace lumo {

SortableTable::SortableTable(std::string tableID, TableSort defaultSort, SortableTableModel& rows,
                             QWidget* parent)
    : QTableView(parent), tableID_(std::move(tableID)), default_(std::move(defaultSort)), rows_(rows),
      proxy_(new TableSortProxy(this)), delegate_(new TableCellDelegate(this)) {
    proxy_->setTable(&rows_);
    proxy_->setTableSort(TableSort::initial(tableID_, default_));
    setModel(proxy_);
    setHorizontalHeader(new SortHeaderView(*proxy_, this));
    setItemDelegate(delegate_);
    hover_ = new RowHover(*this);
    delegate_->setHover(hover_);
    setFrameShape(QFrame::NoFrame);
    setShowGrid(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(TableCellDelegate::rowHeight);
    for (size_t i = 0; i < rows_.columns().size(); ++i) {
        const int width = rows_.columns()[i].width;
        const int section = static_cast<int>(i);
        horizontalHeader()->setSectionResizeMode(section,
                                                 width > 0 ? QHeaderView::Fixed : QHeaderView::Stretch);
        if (width > 0) horizontalHeader()->resizeSection(section, width);
    }
    connect(proxy_, &TableSortProxy::tableSortChanged, this, [this] {
        TableSort::remember(tableID_, proxy_->tableSort());
        applyShownRows();
    });
    connect(proxy_, &QAbstractItemModel::layoutChanged, this, &SortableTable::applyShownRows);
    connect(proxy_, &QAbstractItemModel::modelReset, this, &SortableTable::applyShownRows);
    connect(proxy_, &QAbstractItemModel::rowsInserted, this, &SortableTable::applyShownRows);
    connect(&Appearance::shared(), &Appearance::changed, viewport(), qOverload<>(&QWidget::update));
}

SortBinding SortableTable::sortBinding() {
    return {[this] { return proxy_->tableSort(); },
            [this](const TableSort& sort) { proxy_->setTableSort(sort); }};
}

SortReset* SortableTable::makeReset(const QString& defaultName, QWidget* parent) {
    auto* reset = new SortReset(sortBinding(), default_, defaultName, parent);
    connect(proxy_, &TableSortProxy::tableSortChanged, reset, &SortReset::refresh);
    return reset;
}

void SortableTable::setShownRows(std::optional<int> count) {
    shownRows_ = count;
    applyShownRows();
}

void SortableTable::sizeRowsByDelegate() {
    rowsSizedByDelegate_ = true;
    applyShownRows();
}

void SortableTable::applyShownRows() {
    for (int row = 0; row < proxy_->rowCount(); ++row)
        setRowHidden(row, shownRows_ && row >= *shownRows_);
    if (rowsSizedByDelegate_) sizeShownRows();
    updateGeometry();
}

void SortableTable::sizeShownRows() {
    const auto* delegate = qobject_cast<const TableCellDelegate*>(itemDelegate());
    if (!delegate) return;
    for (int row = 0; row < proxy_->rowCount(); ++row) {
        if (isRowHidden(row)) continue;
        const int height =
            std::max(TableCellDelegate::rowHeight, delegate->rowHeightFor(proxy_->index(row, 0)));
        if (rowHeight(row) != height) verticalHeader()->resizeSection(row, height);
    }
}

int SortableTable::fullHeight() const {
    int rows = proxy_->rowCount();
    if (shownRows_) rows = std::min(rows, *shownRows_);
    // Hidden rows take no length in the header.
    const int rowsHeight =
        rowsSizedByDelegate_ ? verticalHeader()->length() : rows * TableCellDelegate::rowHeight;
    return horizontalHeader()->height() + rowsHeight + 2 * frameWidth();
}

} // namespace lumo
