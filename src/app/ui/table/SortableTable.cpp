#include "app/ui/table/SortableTable.h"

#include "app/ui/components/Theme.h"
#include "app/ui/table/SortFade.h"
#include "app/ui/table/SortHeaderView.h"
#include "app/ui/table/SortableTableModel.h"
#include "app/ui/table/TableCellDelegate.h"
#include "app/ui/table/TableSortProxy.h"

#include <QHeaderView>
#include <algorithm>
#include <limits>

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
        const TableColumn& column = rows_.columns()[i];
        const int section = static_cast<int>(i);
        const bool sized = column.width > 0 || column.maxWidth > 0;
        horizontalHeader()->setSectionResizeMode(section, sized ? QHeaderView::Fixed : QHeaderView::Stretch);
        if (column.width > 0) horizontalHeader()->resizeSection(section, column.width);
    }
    fitColumns();
    // Every change of order, from a header, the reset link or a screen reader, moves alike.
    connect(proxy_, &TableSortProxy::tableSortAboutToChange, this, [this] { SortFade::start(*this); });
    connect(proxy_, &TableSortProxy::tableSortChanged, this, [this] {
        TableSort::remember(tableID_, proxy_->tableSort());
        applyShownRows();
    });
    connect(proxy_, &QAbstractItemModel::layoutChanged, this, &SortableTable::applyShownRows);
    connect(proxy_, &QAbstractItemModel::modelReset, this, &SortableTable::applyShownRows);
    connect(proxy_, &QAbstractItemModel::rowsInserted, this, &SortableTable::applyShownRows);
    connect(&Appearance::shared(), &Appearance::changed, viewport(), qOverload<>(&QWidget::update));
    const auto changed = [this] { itemsChanged(*this); };
    connect(proxy_, &TableSortProxy::tableSortChanged, this, changed);
    connect(proxy_, &QAbstractItemModel::layoutChanged, this, changed);
    connect(proxy_, &QAbstractItemModel::modelReset, this, changed);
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

SortReset* SortableTable::makeResetBeside(int column, const QString& defaultName) {
    QHeaderView* header = horizontalHeader();
    SortReset* reset = makeReset(defaultName, header->viewport());
    const int titleWidth =
        SortHeader::titleWidth(proxy_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
    const auto place = [this, header, reset, column, titleWidth] {
        reset->resize(reset->sizeHint());
        const int left = header->sectionViewportPosition(column) + spacing_.leading(column) + titleWidth + 6;
        reset->move(left, (header->height() - reset->height()) / 2);
    };
    connect(header, &QHeaderView::sectionResized, reset, place);
    connect(header, &QHeaderView::geometriesChanged, reset, place);
    place();
    resetColumn_ = column;
    resetBeside_ = reset;
    fitColumns();
    return reset;
}

void SortableTable::setSpacing(const TableSpacing& spacing) {
    spacing_ = spacing;
    if (auto* delegate = qobject_cast<TableCellDelegate*>(itemDelegate())) delegate->setSpacing(spacing_);
    static_cast<SortHeaderView*>(horizontalHeader())->setSpacing(spacing_);
    verticalHeader()->setDefaultSectionSize(spacing_.rowHeight);
    applyShownRows();
    viewport()->update();
}

void SortableTable::fitColumnsToContents() {
    fitsContents_ = true;
    for (size_t i = 0; i < rows_.columns().size(); ++i)
        horizontalHeader()->setSectionResizeMode(static_cast<int>(i), QHeaderView::Fixed);
    fitColumns();
}

void SortableTable::fitColumns() {
    const auto& columns = rows_.columns();
    fitted_.assign(columns.size(), 0);
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].width <= 0 && (columns[i].maxWidth > 0 || fitsContents_))
            fitted_[i] = fittedWidth(static_cast<int>(i));
    placeFittedColumns();
}

void SortableTable::placeFittedColumns() {
    const auto& columns = rows_.columns();
    int over = 0;
    if (fitsContents_) {
        for (size_t i = 0; i < columns.size(); ++i)
            over += fitted_[i] > 0 ? fitted_[i] : std::max(columns[i].width, 0);
        over -= viewport()->width();
    }
    for (size_t i = 0; i < columns.size(); ++i) {
        if (fitted_[i] <= 0) continue;
        int width = fitted_[i];
        if (i == 0 && over > 0) {
            const int title = SortHeader::titleWidth(columns[0].title) + spacing_.leading(0) +
                              spacing_.trailing(0, static_cast<int>(columns.size()));
            width = std::max(std::min(title, width), width - over);
        }
        if (horizontalHeader()->sectionSize(static_cast<int>(i)) != width)
            horizontalHeader()->resizeSection(static_cast<int>(i), width);
    }
}

void SortableTable::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    if (fitsContents_) placeFittedColumns();
}

int SortableTable::fittedWidth(int column) const {
    const TableColumn& shown = rows_.columns()[static_cast<size_t>(column)];
    const int cap = shown.maxWidth > 0 ? shown.maxWidth : std::numeric_limits<int>::max();
    int content = SortHeader::titleWidth(shown.title);
    // The link shows while the sort is away from the default, and is then part of the header's cell.
    if (column == resetColumn_ && !(proxy_->tableSort() == default_))
        content += 6 + resetBeside_->sizeHint().width();
    const auto* delegate = qobject_cast<const TableCellDelegate*>(itemDelegate());
    // The shown rows are the first of the order: a long table measures only those.
    const int rows = shownRows_ ? std::min(*shownRows_, proxy_->rowCount()) : proxy_->rowCount();
    for (int row = 0; delegate && row < rows && content < cap; ++row)
        content = std::max(content, delegate->contentWidthFor(proxy_->index(row, column)));
    const int columns = static_cast<int>(rows_.columns().size());
    return std::min(content, cap) + spacing_.leading(column) + spacing_.trailing(column, columns);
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
    fitColumns();
    updateGeometry();
}

void SortableTable::sizeShownRows() {
    const auto* delegate = qobject_cast<const TableCellDelegate*>(itemDelegate());
    if (!delegate) return;
    for (int row = 0; row < proxy_->rowCount(); ++row) {
        if (isRowHidden(row)) continue;
        const int height = std::max(spacing_.rowHeight, delegate->rowHeightFor(proxy_->index(row, 0)));
        if (rowHeight(row) != height) verticalHeader()->resizeSection(row, height);
    }
}

int SortableTable::fullHeight() const {
    int rows = proxy_->rowCount();
    if (shownRows_) rows = std::min(rows, *shownRows_);
    // Hidden rows take no length in the header.
    const int rowsHeight = rowsSizedByDelegate_ ? verticalHeader()->length() : rows * spacing_.rowHeight;
    return horizontalHeader()->height() + rowsHeight + 2 * frameWidth();
}

std::vector<int> SortableTable::shownProxyRows() const {
    std::vector<int> shown;
    for (int row = 0; row < proxy_->rowCount(); ++row)
        if (!isRowHidden(row)) shown.push_back(row);
    return shown;
}

// The headers, then each shown row, then the rows' cells row by row.
int SortableTable::paintedItemCount() const {
    const int columns = static_cast<int>(rows_.columns().size());
    return columns + static_cast<int>(shownProxyRows().size()) * (columns + 1);
}

PaintedItems::Item SortableTable::paintedItem(int index) const {
    const int columns = static_cast<int>(rows_.columns().size());
    if (index < columns) return headerItem(index);
    const std::vector<int> shown = shownProxyRows();
    const int rows = static_cast<int>(shown.size());
    if (index < columns + rows) return rowItem(shown[static_cast<size_t>(index - columns)]);
    const int cell = index - columns - rows;
    return cellItem(shown[static_cast<size_t>(cell / columns)], cell % columns);
}

int SortableTable::tableRowCount() const {
    return static_cast<int>(shownProxyRows().size());
}

int SortableTable::tableColumnCount() const {
    return static_cast<int>(rows_.columns().size());
}

int SortableTable::tableCellItem(Cell cell) const {
    const int columns = tableColumnCount();
    return columns + tableRowCount() + cell.row * columns + cell.column;
}

std::optional<PaintedTable::Cell> SortableTable::tableItemCell(int item) const {
    const int columns = tableColumnCount();
    const int cell = item - columns - tableRowCount();
    if (columns == 0 || cell < 0) return std::nullopt;
    return Cell{cell / columns, cell % columns};
}

int SortableTable::tableColumnHeaderItem(int column) const {
    return column;
}

QString SortableTable::tableRowDescription(int row) const {
    return rowItem(shownProxyRows()[static_cast<size_t>(row)]).name;
}

PaintedItems::Item SortableTable::headerItem(int column) const {
    const TableColumn& shown = rows_.columns()[static_cast<size_t>(column)];
    const TableSort& sort = proxy_->tableSort();
    Item item;
    item.role = QAccessible::ColumnHeader;
    item.name = shown.title;
    const QHeaderView& header = *horizontalHeader();
    item.rect = QRect(header.pos() + QPoint(header.sectionViewportPosition(column), 0),
                      QSize(header.sectionSize(column), header.height()));
    if (shown.key.empty()) return item;
    item.pressable = item.selectable = true;
    item.selected = sort.key == shown.key;
    if (item.selected) item.value = sort.ascending ? tr("sorted ascending") : tr("sorted descending");
    return item;
}

PaintedItems::Item SortableTable::rowItem(int proxyRow) const {
    const int sourceRow = proxy_->mapToSource(proxy_->index(proxyRow, 0)).row();
    QStringList parts;
    for (size_t column = 0; column < rows_.columns().size(); ++column) {
        const QString spoken = rows_.cell(sourceRow, static_cast<int>(column)).spokenText();
        if (spoken.isEmpty()) continue;
        // Past the first column each value is named by its column, as a glance at the header would.
        parts << (column == 0 ? spoken : rows_.columns()[column].title + QLatin1Char(' ') + spoken);
    }
    Item item;
    item.role = QAccessible::Row;
    item.name = parts.join(QStringLiteral(", "));
    const QRect first = visualRect(proxy_->index(proxyRow, 0));
    const QRect last = visualRect(proxy_->index(proxyRow, proxy_->columnCount() - 1));
    item.rect = first.united(last).translated(viewport()->pos());
    return item;
}

PaintedItems::Item SortableTable::cellItem(int proxyRow, int column) const {
    const int sourceRow = proxy_->mapToSource(proxy_->index(proxyRow, 0)).row();
    Item item;
    item.role = QAccessible::Cell;
    item.name = rows_.cell(sourceRow, column).spokenText();
    item.rect = visualRect(proxy_->index(proxyRow, column)).translated(viewport()->pos());
    return item;
}

void SortableTable::pressPaintedItem(int index) {
    if (index < 0 || index >= static_cast<int>(rows_.columns().size())) return;
    const TableColumn& column = rows_.columns()[static_cast<size_t>(index)];
    proxy_->setTableSort(proxy_->tableSort().clicked(column.key, column.numeric));
}

} // namespace lumo
