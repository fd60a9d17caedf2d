/*
 * Turns clicks, key presses and a screen reader's presses into one signal that carries the row's
 * app ID. The three routes all end in open(), which ignores an invalid index. What a screen reader
 * hears comes from the model's roles, and a model reset announces that the items changed.
 */
#include "app/ui/allapps/AllAppsListView.h"

#include "app/ui/allapps/AllAppsListModel.h"

#include <QKeyEvent>

namespace lumo {

AllAppsListView::AllAppsListView(AllAppsListModel& rows, QWidget* parent) : QListView(parent), rows_(rows) {
    setModel(&rows_);
    connect(this, &QListView::clicked, this, &AllAppsListView::open);
    connect(&rows_, &QAbstractItemModel::modelReset, this, [this] { itemsChanged(*this); });
}

int AllAppsListView::paintedItemCount() const {
    return rows_.rowCount();
}

PaintedItems::Item AllAppsListView::paintedItem(int index) const {
    const QModelIndex row = rows_.index(index);
    Item item;
    item.name = row.data(Qt::DisplayRole).toString();
    item.description = row.data(Qt::AccessibleDescriptionRole).toString();
    item.role = QAccessible::Button;
    item.pressable = true;
    // visualRect() is in viewport coordinates, so the viewport's offset moves it into the list's
    // own.
    item.rect = visualRect(row).translated(viewport()->pos());
    item.focused = hasFocus() && currentIndex() == row;
    return item;
}

void AllAppsListView::pressPaintedItem(int index) {
    open(rows_.index(index));
}

void AllAppsListView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // With no current row the key falls through to QListView.
        if (currentIndex().isValid()) {
            open(currentIndex());
            return;
        }
        break;
    default:
        break;
    }
    QListView::keyPressEvent(event);
}

void AllAppsListView::open(const QModelIndex& index) {
    if (index.isValid()) Q_EMIT opened(index.data(Qt::UserRole).toString());
}

} // namespace lumo
