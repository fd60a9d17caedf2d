#include "app/ui/pricing/PriceTable.h"

#include "app/ui/components/PaintedItems.h"
#include "app/ui/components/ScrollIntoView.h"
#include "app/ui/components/SortHeader.h"
#include "app/ui/components/Theme.h"
#include "app/ui/pricing/PriceTableDelegate.h"
#include "app/ui/pricing/PriceTableModel.h"
#include "app/ui/table/SortableTable.h"
#include "app/ui/table/TableSortProxy.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace lumo {

namespace {

// A grid 14 apart, each row a callout line with 6 above and below and a divider, the header with
// 8 under its titles; the card's padding is the table's edge.
TableSpacing priceTableSpacing() {
    TableSpacing spacing;
    spacing.columnGap = 14;
    spacing.edge = 0;
    spacing.rowHeight = QFontMetrics(Theme::font(TextStyle::callout)).height() + 2 * 6 + 1;
    spacing.headerHeight = QFontMetrics(Theme::capsFont()).height() + 8;
    return spacing;
}

} // namespace

PriceTable::PriceTable(QWidget* parent) : CardSurface(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(6);
    rows_ = new PriceTableModel(this);
    table_ = new SortableTable("prices", TableSort{"change", false}, *rows_, this);
    table_->setAccessibleName(tr("Prices by country"));
    delegate_ = new PriceTableDelegate(*rows_, table_->proxy(), table_);
    delegate_->setChosen(&chosen_);
    rows_->setChosen(&chosen_);
    table_->setItemDelegate(delegate_);
    table_->setSpacing(priceTableSpacing());
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab steps into the boxes and out again, never cell by cell through 175 rows.
    table_->setFocusPolicy(Qt::TabFocus);
    table_->setTabKeyNavigation(false);
    table_->installEventFilter(this);
    connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &PriceTable::keepFocusOnBoxes);
    connect(delegate_, &PriceTableDelegate::toggled, this, &PriceTable::toggled);
    table_->makeResetBeside(PriceTableModel::countryColumn, tr("Largest change first"));
    layout->addWidget(table_);
}

void PriceTable::setSuggestions(const std::vector<PriceSuggestion>& suggestions) {
    rows_->setSuggestions(suggestions);
    applyFilter();
}

void PriceTable::setChangesOnly(bool changesOnly) {
    changesOnly_ = changesOnly;
    applyFilter();
}

void PriceTable::setChosen(const std::set<std::string>& chosen) {
    if (chosen == chosen_) return;
    chosen_ = chosen;
    table_->viewport()->update();
    // A screen reader hears the box it just ticked change; the others change unseen.
    if (const QModelIndex current = table_->currentIndex(); current.isValid())
        PaintedItems::itemCheckedChanged(*table_, table_->tableCellItem({current.row(), current.column()}));
}

bool PriceTable::eventFilter(QObject* watched, QEvent* event) {
    if (watched != table_ || event->type() != QEvent::KeyPress)
        return CardSurface::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // The box says the whole row, so Left and Right have nowhere to go; moving off it and back
    // was heard as two stops.
    if ((key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) &&
        !(key->modifiers() & ~Qt::KeypadModifier))
        return true;
    const bool toggles = key->key() == Qt::Key_Space || key->key() == Qt::Key_Return ||
                         key->key() == Qt::Key_Enter || key->key() == Qt::Key_Select;
    if (!toggles || key->modifiers() & ~Qt::KeypadModifier) return false;
    if (!key->isAutoRepeat() && table_->currentIndex().isValid()) delegate_->toggle(table_->currentIndex());
    return true;
}

void PriceTable::keepFocusOnBoxes(const QModelIndex& current) {
    if (!current.isValid()) return;
    // The arrow keys move between rows; the focus stays on the box, the one thing to act on.
    if (current.column() != PriceTableModel::chosenColumn) {
        table_->setCurrentIndex(current.siblingAtColumn(PriceTableModel::chosenColumn));
        return;
    }
    scrollIntoView(*table_->viewport(), table_->visualRect(current));
}

void PriceTable::applyFilter() {
    const auto& rows = rows_->rows();
    if (changesOnly_)
        table_->proxy().setRowFilter([&rows](int row) { return rows[static_cast<size_t>(row)].changeRow; });
    else
        table_->proxy().setRowFilter({});
    biggest_ = 0.01;
    for (const auto& row : rows)
        if ((row.changeRow || !changesOnly_) && row.change)
            biggest_ = std::max(biggest_, std::abs(*row.change));
    delegate_->setBiggest(biggest_);
    table_->setFixedHeight(table_->fullHeight());
    table_->viewport()->update();
}

std::vector<std::string> PriceTable::shownTerritories() const {
    std::vector<std::string> shown;
    auto& proxy = table_->proxy();
    for (int row = 0; row < proxy.rowCount(); ++row)
        shown.push_back(rows_->rows()
                            .at(static_cast<size_t>(proxy.mapToSource(proxy.index(row, 0)).row()))
                            .suggestion.territory);
    return shown;
}

} // namespace lumo
