/*
 * Gives the painted sidebar rows to assistive technology and carries its presses and actions back
 * to the list and the model. Item numbers are row numbers of the list model throughout, so a
 * description, a press and an action speak of the same row. A model reset or a change of the
 * activity dots reports the items as changed.
 */
#include "app/ui/sidebar/SidebarListView.h"

#include "app/model/AppModel.h"
#include "app/model/sync/VantorSync.h"
#include "app/ui/components/Accessibility.h"
#include "app/ui/sidebar/SidebarListModel.h"

namespace lumo {

namespace {

// Both the offer of an action and the check of it take their word from here, so the two compare
// equal in any language.
QString sidebarStarAction(bool starred) {
    return starred ? SidebarListView::tr("Unstar") : SidebarListView::tr("Star");
}

} // namespace

SidebarListView::SidebarListView(AppModel& model, SidebarListModel& rows, QWidget* parent)
    : QListView(parent), model_(model), rows_(rows) {
    setModel(&rows_);
    setAccessibleName(tr("Apps"));
    const auto changed = [this] { itemsChanged(*this); };
    connect(&rows_, &QAbstractItemModel::modelReset, this, changed);
    connect(&rows_, &SidebarListModel::dotsChanged, this, changed);
}

int SidebarListView::paintedItemCount() const {
    return rows_.rowCount();
}

PaintedItems::Item SidebarListView::paintedItem(int index) const {
    const SidebarRow& row = rows_.rows()[static_cast<size_t>(index)];
    const QModelIndex shown = rows_.index(index);
    Item item;
    item.name = shown.data(Qt::DisplayRole).toString();
    // visualRect counts from the viewport; adding the viewport's place gives a rectangle in the
    // view's own coordinates.
    item.rect = visualRect(shown).translated(viewport()->pos());
    if (row.kind == SidebarRow::Kind::header) {
        item.role = QAccessible::Heading;
        item.description = shown.data(Qt::ToolTipRole).toString();
        return item;
    }
    item.role = QAccessible::ListItem;
    item.pressable = item.selectable = true;
    item.selected = currentIndex().row() == index;
    item.focused = item.selected && hasFocus();
    // A row that is neither header nor entry can be selected, but has no description or action.
    if (row.kind != SidebarRow::Kind::entry) return item;
    QStringList about;
    if (row.entry.downloads > 0) about << QString::fromStdString(SidebarRows::downloadsTooltip(row.entry.downloads));
    if (row.entry.starred) about << tr("Starred");
    if (const auto& call = rows_.liveCall(index)) about << QString::fromStdString(SidebarRows::liveCallTooltip(*call));
    item.description = about.join(QStringLiteral(", "));
    if (row.entry.slug) item.actions = {sidebarStarAction(row.entry.starred)};
    return item;
}

void SidebarListView::focusInEvent(QFocusEvent* event) {
    QListView::focusInEvent(event);
    // Tab is heard as the current app rather than as "list".
    Accessibility::announceFocusedItemAfterFocusIn(*this, [this] { return currentIndex().row(); });
}

void SidebarListView::pressPaintedItem(int index) {
    setCurrentIndex(rows_.index(index));
}

void SidebarListView::actOnPaintedItem(int index, const QString& action) {
    const SidebarRow& row = rows_.rows()[static_cast<size_t>(index)];
    // An action offered before the star changed no longer matches and does nothing: "Star" on an
    // app starred since is ignored instead of unstarring it.
    if (row.kind != SidebarRow::Kind::entry || !row.entry.slug || action != sidebarStarAction(row.entry.starred))
        return;
    model_.vantor().setStarred(*row.entry.slug, !row.entry.starred);
}

} // namespace lumo
