/*
 * Presents a widget's self-painted items to screen readers as children of one interface, which
 * also answers as a table while the widget has rows. Children are made on demand, and each keeps
 * its widget and index but no copy of the item, asking for it anew on every call. Table questions
 * go from a cell up to the parent, which decides whether there is a table, and come back as item
 * indices that the parent turns into children. Both sides rely on a child's position matching its
 * item's index.
 */
#include "app/ui/components/PaintedItemsAccessible.h"

#include "app/ui/components/PaintedItems.h"
#include "app/ui/components/PaintedTable.h"

#include <QPointer>

namespace lumo {

namespace {

// One painted item: everything is asked of the widget each time, so it stays right as the items
// change; an item past the end is invalid. A cell of a painted table says where it stands.
class PaintedItemAccessible : public QAccessibleInterface,
                              public QAccessibleActionInterface,
                              public QAccessibleTableCellInterface {
public:
    PaintedItemAccessible(QWidget& widget, PaintedItems& items, int index)
        : widget_(&widget), items_(items), index_(index) {}

    // widget_ is tested first because items_ is part of that same widget: once the pointer is
    // cleared, the reference must not be used. A child past the end becomes valid again if the
    // items grow back.
    bool isValid() const override { return widget_ && index_ < items_.paintedItemCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return parent() ? parent()->window() : nullptr; }
    QAccessibleInterface* parent() const override {
        return widget_ ? QAccessible::queryAccessibleInterface(widget_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override {
        if (!isValid()) return {};
        const PaintedItems::Item shown = item();
        switch (kind) {
        case QAccessible::Name:
            return shown.name;
        case QAccessible::Value:
            return shown.value;
        case QAccessible::Description:
            return shown.description;
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        const QRect local = item().rect;
        // Screen readers work in screen coordinates, so the corner is mapped and the size carries
        // over unchanged.
        return {widget_->mapToGlobal(local.topLeft()), local.size()};
    }
    QAccessible::Role role() const override { return isValid() ? item().role : QAccessible::NoRole; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const PaintedItems::Item shown = item();
        state.invisible = !widget_->isVisible();
        state.disabled = !widget_->isEnabled();
        state.focusable = (shown.pressable || shown.focusable) && widget_->isEnabled();
        state.focused = shown.focused;
        state.selectable = shown.selectable;
        state.selected = shown.selected;
        state.checkable = shown.checked.has_value();
        state.checked = shown.checked.value_or(false);
        // An item that opens nothing leaves all three flags false; a closed one is expandable and
        // collapsed, an open one expandable and expanded.
        state.expandable = shown.expanded.has_value();
        state.expanded = shown.expanded.value_or(false);
        state.collapsed = shown.expanded.has_value() && !*shown.expanded;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // Each base class has its own address within the object, so the cast must come before the
        // conversion to void*: Qt reads the pointer back as exactly that type.
        if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
        // An item outside the grid, such as a link below it, offers no cell interface although the
        // class implements one.
        if (type == QAccessible::TableCellInterface && place())
            return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override {
        if (!isValid()) return {};
        const PaintedItems::Item shown = item();
        QStringList names = shown.actions;
        if (shown.pressable) names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& name) override {
        if (!isValid() || !widget_->isEnabled()) return;
        const PaintedItems::Item shown = item();
        // The press name is tried first and counts for a pressable item alone. Any other name must
        // be in the item's own list as it is now, so an outdated or unknown one does nothing.
        if (name == pressAction() && shown.pressable)
            items_.pressPaintedItem(index_);
        else if (shown.actions.contains(name))
            items_.actOnPaintedItem(index_, name);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    bool isSelected() const override { return isValid() && item().selected; }
    QList<QAccessibleInterface*> columnHeaderCells() const override {
        // place() has a value only when there is a table, so paintedTable() is not null in that
        // branch; -1 leads to an empty list.
        return headerCells(place() ? paintedTable()->tableColumnHeaderItem(place()->column) : -1);
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override {
        return headerCells(place() ? paintedTable()->tableRowHeaderItem(place()->row) : -1);
    }
    int columnIndex() const override { return place() ? place()->column : -1; }
    int rowIndex() const override { return place() ? place()->row : -1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    PaintedItems::Item item() const { return items_.paintedItem(index_); }
    const PaintedTable* paintedTable() const {
        // The parent can for a while be Qt's plain interface, which knows no table; the cast then
        // gives null and the item is treated as no cell.
        auto* owner = widget_ ? dynamic_cast<PaintedItemsAccessible*>(parent()) : nullptr;
        return owner ? owner->table() : nullptr;
    }
    std::optional<PaintedTable::Cell> place() const {
        const PaintedTable* shown = isValid() ? paintedTable() : nullptr;
        return shown ? shown->tableItemCell(index_) : std::nullopt;
    }
    QList<QAccessibleInterface*> headerCells(int headerItem) const {
        QAccessibleInterface* owner = parent();
        QAccessibleInterface* header = owner && headerItem >= 0 ? owner->child(headerItem) : nullptr;
        return header ? QList<QAccessibleInterface*>{header} : QList<QAccessibleInterface*>{};
    }

    QPointer<QWidget> widget_;
    PaintedItems& items_;
    int index_;
};

} // namespace

PaintedItemsAccessible::PaintedItemsAccessible(QWidget& widget, PaintedItems& items)
    : QAccessibleWidget(&widget, items.paintedItemsRole()), items_(items),
      table_(dynamic_cast<PaintedTable*>(&widget)) {}

PaintedItemsAccessible::~PaintedItemsAccessible() {
    // The children live in Qt's registry rather than in this object, so they have to be deleted by
    // id along with their parent.
    for (const QAccessible::Id id : children_)
        QAccessible::deleteAccessibleInterface(id);
}

const PaintedTable* PaintedItemsAccessible::table() const {
    // A painted table without rows counts as no table. The row count is read on each call, so one
    // widget can gain or lose its table interface as its contents change.
    return table_ && table_->tableRowCount() > 0 ? table_ : nullptr;
}

void* PaintedItemsAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableInterface)
        return table() ? static_cast<QAccessibleTableInterface*>(this) : nullptr;
    return QAccessibleWidget::interface_cast(type);
}

int PaintedItemsAccessible::childCount() const {
    return items_.paintedItemCount();
}

QAccessibleInterface* PaintedItemsAccessible::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    // Children are built in order up to the one wanted, so that position i holds item i: child(3)
    // on an empty store registers items 0 to 3. The size is read before the new entry goes in,
    // which makes it the new child's index.
    while (static_cast<int>(children_.size()) <= index)
        children_.push_back(QAccessible::registerAccessibleInterface(
            new PaintedItemAccessible(*widget(), items_, static_cast<int>(children_.size()))));
    return QAccessible::accessibleInterface(children_[static_cast<size_t>(index)]);
}

int PaintedItemsAccessible::indexOfChild(const QAccessibleInterface* child) const {
    // Children made for items since removed stay in the store: with 5 made and 3 items left,
    // positions 3 and 4 are answered with -1.
    for (size_t i = 0; i < children_.size(); ++i)
        if (QAccessible::accessibleInterface(children_[i]) == child && static_cast<int>(i) < childCount())
            return static_cast<int>(i);
    return -1;
}

QAccessibleInterface* PaintedItemsAccessible::childAt(int x, int y) const {
    const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
    // Where items overlap, the one with the lowest index is returned.
    for (int index = 0; index < childCount(); ++index)
        if (items_.paintedItem(index).rect.contains(local)) return child(index);
    return nullptr;
}

QAccessibleInterface* PaintedItemsAccessible::focusChild() const {
    for (int index = 0; index < childCount(); ++index)
        if (items_.paintedItem(index).focused) return child(index);
    return nullptr;
}

QAccessibleInterface* PaintedItemsAccessible::cellAt(int row, int column) const {
    const PaintedTable* shown = table();
    // Rows and columns count from 0, so in a table of 3 rows, row 3 is already outside. Header
    // positions at -1 are refused here too; headers are reached through the header calls.
    if (!shown || row < 0 || column < 0 || row >= shown->tableRowCount() || column >= shown->tableColumnCount())
        return nullptr;
    return child(shown->tableCellItem({row, column}));
}

QList<QAccessibleInterface*> PaintedItemsAccessible::selectedCells() const {
    QList<QAccessibleInterface*> selected;
    const PaintedTable* shown = table();
    // An item may be selected without standing in the table; it is no cell and is left out.
    // Without a table the loop doesn't run and the list is empty.
    for (int index = 0; shown && index < childCount(); ++index)
        if (shown->tableItemCell(index) && items_.paintedItem(index).selected) selected << child(index);
    return selected;
}

QString PaintedItemsAccessible::columnDescription(int column) const {
    const PaintedTable* shown = table();
    const int header = shown ? shown->tableColumnHeaderItem(column) : -1;
    return header >= 0 ? items_.paintedItem(header).name : QString();
}

QString PaintedItemsAccessible::rowDescription(int row) const {
    const PaintedTable* shown = table();
    if (!shown) return {};
    // The table's own words for a row come first. The row header's name serves when they are
    // empty, and a row with neither gets an empty text.
    if (QString described = shown->tableRowDescription(row); !described.isEmpty()) return described;
    const int header = shown->tableRowHeaderItem(row);
    return header >= 0 ? items_.paintedItem(header).name : QString();
}

int PaintedItemsAccessible::columnCount() const {
    const PaintedTable* shown = table();
    return shown ? shown->tableColumnCount() : 0;
}

int PaintedItemsAccessible::rowCount() const {
    const PaintedTable* shown = table();
    return shown ? shown->tableRowCount() : 0;
}

} // namespace lumo
