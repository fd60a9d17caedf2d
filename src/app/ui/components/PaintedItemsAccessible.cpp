#include "app/ui/components/PaintedItemsAccessible.h"

#include "app/ui/components/PaintedItems.h"

#include <QPointer>

namespace lumo {

namespace {

// One painted item: everything is asked of the widget each time, so it stays right as the items
// change; an item past the end is invalid.
class PaintedItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PaintedItemAccessible(QWidget& widget, PaintedItems& items, int index)
        : widget_(&widget), items_(items), index_(index) {}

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
        state.focusable = shown.pressable && widget_->isEnabled();
        state.focused = shown.focused;
        state.selectable = shown.selectable;
        state.selected = shown.selected;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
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
        if (name == pressAction() && shown.pressable)
            items_.pressPaintedItem(index_);
        else if (shown.actions.contains(name))
            items_.actOnPaintedItem(index_, name);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    PaintedItems::Item item() const { return items_.paintedItem(index_); }

    QPointer<QWidget> widget_;
    PaintedItems& items_;
    int index_;
};

} // namespace

PaintedItemsAccessible::PaintedItemsAccessible(QWidget& widget, PaintedItems& items)
    : QAccessibleWidget(&widget, items.paintedItemsRole()), items_(items) {}

PaintedItemsAccessible::~PaintedItemsAccessible() {
    for (const QAccessible::Id id : children_)
        QAccessible::deleteAccessibleInterface(id);
}

int PaintedItemsAccessible::childCount() const {
    return items_.paintedItemCount();
}

QAccessibleInterface* PaintedItemsAccessible::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    while (static_cast<int>(children_.size()) <= index)
        children_.push_back(QAccessible::registerAccessibleInterface(
            new PaintedItemAccessible(*widget(), items_, static_cast<int>(children_.size()))));
    return QAccessible::accessibleInterface(children_[static_cast<size_t>(index)]);
}

int PaintedItemsAccessible::indexOfChild(const QAccessibleInterface* child) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (QAccessible::accessibleInterface(children_[i]) == child && static_cast<int>(i) < childCount())
            return static_cast<int>(i);
    return -1;
}

QAccessibleInterface* PaintedItemsAccessible::childAt(int x, int y) const {
    const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
    for (int index = 0; index < childCount(); ++index)
        if (items_.paintedItem(index).rect.contains(local)) return child(index);
    return nullptr;
}

QAccessibleInterface* PaintedItemsAccessible::focusChild() const {
    for (int index = 0; index < childCount(); ++index)
        if (items_.paintedItem(index).focused) return child(index);
    return nullptr;
}

} // namespace lumo
