/*
 * Ties a row model, a sorting proxy, a header and a cell delegate into one table view, and
 * describes what it paints to screen readers. A new sort goes to the proxy, whose signals bring
 * the fade, the remembering and applyShownRows, which hides the rows past the limit, sizes the
 * rest and fits the columns. Column fitting has two stages, measuring into fitted_ and placing
 * from it, so a resize can place again without measuring. For screen readers the corner, headers
 * and cells form one numbered grid, and the item and cell methods convert between its numbers and
 * positions.
 */
#include "app/ui/table/SortableTable.h"

#include "app/ui/components/Accessibility.h"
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
    // Set before the connections below exist, so restoring the sort neither starts a fade through
    // them nor is remembered again.
    proxy_->setTableSort(TableSort::initial(tableID_, default_));
    setModel(proxy_);
    // Installed after the model, so its sections exist, and before the column setup below, which
    // would otherwise act on the header this one replaces.
    setHorizontalHeader(new SortHeaderView(*proxy_, this));
    setItemDelegate(delegate_);
    setFrameShape(QFrame::NoFrame);
    setShowGrid(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One Tab stop; the arrows move over the cells, each heard with its headers.
    setFocusPolicy(Qt::TabFocus);
    setTabKeyNavigation(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(TableCellDelegate::rowHeight);
    for (size_t i = 0; i < rows_.columns().size(); ++i) {
        const TableColumn& column = rows_.columns()[i];
        const int section = static_cast<int>(i);
        // A column with just a cap is Fixed too, because fitColumns sets its width; a stretched
        // section would be sized by the header instead.
        const bool sized = column.width > 0 || column.maxWidth > 0;
        horizontalHeader()->setSectionResizeMode(section, sized ? QHeaderView::Fixed : QHeaderView::Stretch);
        if (column.width > 0) horizontalHeader()->resizeSection(section, column.width);
    }
    fitColumns();
    // Every change of order, from a header, the reset link or a screen reader, moves alike.
    connect(proxy_, &TableSortProxy::tableSortAboutToChange, this, [this] { SortFade::start(*this); });
    // Rows are hidden by number, so the limit has to be applied again once other rows stand first.
    connect(proxy_, &TableSortProxy::tableSortChanged, this, [this] {
        TableSort::remember(tableID_, proxy_->tableSort());
        applyShownRows();
    });
    connect(proxy_, &QAbstractItemModel::layoutChanged, this, &SortableTable::applyShownRows);
    connect(proxy_, &QAbstractItemModel::modelReset, this, &SortableTable::applyShownRows);
    connect(proxy_, &QAbstractItemModel::rowsInserted, this, &SortableTable::applyShownRows);
    connect(&Appearance::shared(), &Appearance::changed, viewport(), qOverload<>(&QWidget::update));
    // Connected after the applyShownRows slots: Qt runs slots in the order of connection, so
    // screen readers are told once the hidden rows are up to date.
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
    // The link is the receiver, so the connection ends with it.
    connect(proxy_, &TableSortProxy::tableSortChanged, reset, &SortReset::refresh);
    return reset;
}

SortReset* SortableTable::makeResetBeside(int column, const QString& defaultName) {
    QHeaderView* header = horizontalHeader();
    SortReset* reset = makeReset(defaultName, header->viewport());
    // Measured once here; the lambda below keeps this number.
    const int titleWidth =
        SortHeader::titleWidth(proxy_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
    const auto place = [this, header, reset, column, titleWidth] {
        reset->resize(reset->sizeHint());
        // A section at 100 with 16 of leading space and a title 50 wide puts the link at 100 + 16
        // + 50 + 6 = 172.
        const int left = header->sectionViewportPosition(column) + spacing_.leading(column) + titleWidth + 6;
        reset->move(left, (header->height() - reset->height()) / 2);
    };
    connect(header, &QHeaderView::sectionResized, reset, place);
    connect(header, &QHeaderView::geometriesChanged, reset, place);
    place();
    // From here fittedWidth counts the link for this column, so the columns are fitted again; a
    // changed width moves the link through sectionResized.
    resetColumn_ = column;
    resetBeside_ = reset;
    fitColumns();
    return reset;
}

void SortableTable::setSpacing(const TableSpacing& spacing) {
    spacing_ = spacing;
    if (auto* delegate = qobject_cast<TableCellDelegate*>(itemDelegate())) delegate->setSpacing(spacing_);
    // The cast relies on the constructor's SortHeaderView still being the horizontal header.
    static_cast<SortHeaderView*>(horizontalHeader())->setSpacing(spacing_);
    verticalHeader()->setDefaultSectionSize(spacing_.rowHeight);
    // Row heights and fitted widths both include the spacing, so they are worked out again.
    applyShownRows();
    viewport()->update();
}

void SortableTable::fitColumnsToContents() {
    fitsContents_ = true;
    // Stretched sections would take up the spare width, so all of them become Fixed before
    // fitting.
    for (size_t i = 0; i < rows_.columns().size(); ++i)
        horizontalHeader()->setSectionResizeMode(static_cast<int>(i), QHeaderView::Fixed);
    fitColumns();
}

void SortableTable::fitColumns() {
    const auto& columns = rows_.columns();
    // Starts at 0, which placeFittedColumns reads as "leave this column alone".
    fitted_.assign(columns.size(), 0);
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].width <= 0 && (columns[i].maxWidth > 0 || fitsContents_))
            fitted_[i] = fittedWidth(static_cast<int>(i));
    placeFittedColumns();
}

void SortableTable::placeFittedColumns() {
    const auto& columns = rows_.columns();
    // How much wider the columns are than the viewport. Widths of 300, 120 and 100 in a viewport
    // of 450 are 70 over, so the first column gets 230. It stays at 0 unless the whole table fits
    // its contents, and then nothing gives way.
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
            // The first column stops shrinking at its padded title, or at its fitted width if that
            // is smaller. With a title of 80 and a viewport of 200, 300 - 320 is negative and the
            // column stays at 80.
            width = std::max(std::min(title, width), width - over);
        }
        if (horizontalHeader()->sectionSize(static_cast<int>(i)) != width)
            horizontalHeader()->resizeSection(static_cast<int>(i), width);
    }
}

void SortableTable::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    // Tabbing in lands on the current cell, which a screen reader hears rather than the whole table.
    Accessibility::announceFocusedItemAfterFocusIn(*this, [this] {
        // The proxy row serves as the table row here because the shown rows come first in the
        // proxy. With no current cell the answer is -1.
        const QModelIndex current = currentIndex();
        return current.isValid() ? tableCellItem({current.row(), current.column()}) : -1;
    });
}

void SortableTable::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    // The measured widths do not depend on the viewport, so they are reused; what can change is
    // how far the first column gives way.
    if (fitsContents_) placeFittedColumns();
}

int SortableTable::fittedWidth(int column) const {
    const TableColumn& shown = rows_.columns()[static_cast<size_t>(column)];
    // The cap covers the content, meaning title, link and cells, and the spacing is added
    // afterwards. A title of 60 and cells of 90 and 140 under a cap of 120 give 120 plus the
    // spacing. Measuring stops at the first cell that reaches the cap, since later ones could not
    // change the result.
    const int cap = shown.maxWidth > 0 ? shown.maxWidth : std::numeric_limits<int>::max();
    int content = SortHeader::titleWidth(shown.title);
    // The link shows while the sort is away from the default, and is then part of the header's cell.
    if (column == resetColumn_ && !(proxy_->tableSort() == default_))
        content += 6 + resetBeside_->sizeHint().width();
    // With a delegate of another type no cell is measured and the title alone sets the width.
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
    // Goes over all rows and not just those past the limit, so rows hidden under a smaller limit
    // or none come back. Hiding comes before sizing and fitting: sizeShownRows skips hidden rows.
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
        // The delegate is asked about the first column's index alone, and its answer holds for the
        // whole row.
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

// The children stand as in Qt's own tables, whose item view tells a screen reader the focused cell
// by that place: a corner, the column headers, then each shown row as its header followed by its
// cells. The shown rows are always the first of the order, so a row's place is its row in the proxy.
int SortableTable::paintedItemCount() const {
    // Five shown rows of three columns make 6 * 4 = 24 items, numbered 0 to 23.
    return (tableRowCount() + 1) * (tableColumnCount() + 1);
}

PaintedItems::Item SortableTable::paintedItem(int index) const {
    const int line = index / (tableColumnCount() + 1);
    const int place = index % (tableColumnCount() + 1);
    if (line == 0) return place == 0 ? Item{} : headerItem(place - 1);
    const int proxyRow = shownProxyRows()[static_cast<size_t>(line - 1)];
    return place == 0 ? rowHeaderItem(proxyRow) : cellItem(proxyRow, place - 1);
}

int SortableTable::tableRowCount() const {
    return static_cast<int>(shownProxyRows().size());
}

int SortableTable::tableColumnCount() const {
    return static_cast<int>(rows_.columns().size());
}

int SortableTable::tableCellItem(Cell cell) const {
    // The inverse of tableItemCell: row 1, column 0 of three columns gives 2 * 4 + 0 + 1 = 9.
    return (cell.row + 1) * (tableColumnCount() + 1) + cell.column + 1;
}

std::optional<PaintedTable::Cell> SortableTable::tableItemCell(int item) const {
    const int row = item / (tableColumnCount() + 1) - 1;
    const int column = item % (tableColumnCount() + 1) - 1;
    // Headers and the corner are not cells. With three columns, item 8 gives column -1 (a row
    // header) and item 2 gives row -1 (a column header).
    if (row < 0 || column < 0 || row >= tableRowCount()) return std::nullopt;
    return Cell{row, column};
}

int SortableTable::tableColumnHeaderItem(int column) const {
    return column + 1;
}

int SortableTable::tableRowHeaderItem(int row) const {
    return (row + 1) * (tableColumnCount() + 1);
}

QString SortableTable::tableRowDescription(int row) const {
    return rowText(shownProxyRows()[static_cast<size_t>(row)]);
}

PaintedItems::Item SortableTable::headerItem(int column) const {
    const TableColumn& shown = rows_.columns()[static_cast<size_t>(column)];
    const TableSort& sort = proxy_->tableSort();
    Item item;
    item.role = QAccessible::ColumnHeader;
    item.name = shown.title;
    const QHeaderView& header = *horizontalHeader();
    // Section positions are relative to the header, so its own position is added to get the
    // table's coordinates.
    item.rect = QRect(header.pos() + QPoint(header.sectionViewportPosition(column), 0),
                      QSize(header.sectionSize(column), header.height()));
    // A column without a key is left as a plain header that cannot be pressed or selected.
    if (shown.key.empty()) return item;
    item.pressable = item.selectable = true;
    item.selected = sort.key == shown.key;
    if (item.selected) item.value = sort.ascending ? tr("sorted ascending") : tr("sorted descending");
    return item;
}

QString SortableTable::rowText(int proxyRow) const {
    // The texts come from the source model, whose rows keep their own order, so the proxy's row is
    // mapped first.
    const int sourceRow = proxy_->mapToSource(proxy_->index(proxyRow, 0)).row();
    QStringList parts;
    for (size_t column = 0; column < rows_.columns().size(); ++column) {
        const QString spoken = rows_.cell(sourceRow, static_cast<int>(column)).spokenText();
        // Skipping silent cells keeps empty entries out of the joined text, as in "Norway, Rank
        // 4".
        if (spoken.isEmpty()) continue;
        // Past the first column each value is named by its column, as a glance at the header would.
        parts << (column == 0 ? spoken : rows_.columns()[column].title + QLatin1Char(' ') + spoken);
    }
    return parts.join(QStringLiteral(", "));
}

// A row is headed by its first spoken value (a country, a keyword), so each cell is heard with it.
PaintedItems::Item SortableTable::rowHeaderItem(int proxyRow) const {
    const int sourceRow = proxy_->mapToSource(proxy_->index(proxyRow, 0)).row();
    Item item;
    item.role = QAccessible::RowHeader;
    // Moves on to later columns while the text is empty, as for a symbol without a tooltip.
    for (int column = 0; column < tableColumnCount() && item.name.isEmpty(); ++column)
        item.name = rows_.cell(sourceRow, column).spokenText();
    item.description = rowText(proxyRow);
    const QRect first = visualRect(proxy_->index(proxyRow, 0));
    const QRect last = visualRect(proxy_->index(proxyRow, proxy_->columnCount() - 1));
    // The first and last cells together span the row; visualRect answers in viewport coordinates,
    // hence the shift.
    item.rect = first.united(last).translated(viewport()->pos());
    return item;
}

// A cell says what it paints; one the model names or checks (a choice box) says that instead, and
// the cell the keyboard is on says it has the focus.
PaintedItems::Item SortableTable::cellItem(int proxyRow, int column) const {
    const QModelIndex index = proxy_->index(proxyRow, column);
    const int sourceRow = proxy_->mapToSource(index).row();
    Item item;
    item.role = QAccessible::Cell;
    const QVariant named = index.data(Qt::AccessibleTextRole);
    // A valid but empty name from the model still counts as a name, so the painted text is not
    // used then.
    item.name = named.isValid() ? named.toString() : rows_.cell(sourceRow, column).spokenText();
    const Qt::ItemFlags flags = index.flags();
    if (flags & Qt::ItemIsUserCheckable) {
        item.role = QAccessible::CheckBox;
        item.checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    }
    item.focusable = focusPolicy() != Qt::NoFocus && (flags & Qt::ItemIsEnabled);
    item.focused = item.focusable && hasFocus() && currentIndex() == index;
    item.rect = visualRect(index).translated(viewport()->pos());
    return item;
}

void SortableTable::pressPaintedItem(int index) {
    // Items 1 to the column count are the column headers; pressing the corner, a row header or a
    // cell does nothing. A press takes the same path as a click on the header.
    if (index < 1 || index > tableColumnCount()) return;
    const TableColumn& column = rows_.columns()[static_cast<size_t>(index - 1)];
    proxy_->setTableSort(proxy_->tableSort().clicked(column.key, column.numeric));
}

} // namespace lumo
