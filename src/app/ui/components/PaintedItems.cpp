/*
 * Connects widgets that paint their own items to Qt's accessibility: a factory answers Qt's
 * request for an interface, and two notifiers tell screen readers to ask the widget again.
 */
#include "app/ui/components/PaintedItems.h"

#include "app/ui/components/PaintedItemsAccessible.h"

#include <QWidget>

namespace lumo {

namespace {

QAccessibleInterface* paintedItemsAccessible(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    // PaintedItems is no QObject, so this casts sideways through the widget's full type. A null
    // widget stays null, and a null result leaves the object to Qt's other factories.
    auto* items = dynamic_cast<PaintedItems*>(widget);
    return items ? new PaintedItemsAccessible(*widget, *items) : nullptr;
}

} // namespace

PaintedItems::PaintedItems() {
    static const bool installed = [] {
        QAccessible::installFactory(&paintedItemsAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

void PaintedItems::itemsChanged(QWidget& widget) {
    // An interface made while the widget was still being built (any accessibility event makes one)
    // is Qt's plain one: it gives way.
    if (QAccessibleInterface* current = QAccessible::queryAccessibleInterface(&widget);
        current && !dynamic_cast<PaintedItemsAccessible*>(current))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(current));
    if (!QAccessible::isActive()) return;
    QAccessibleEvent event(&widget, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&event);
}

void PaintedItems::itemCheckedChanged(QWidget& widget, int index) {
    if (!QAccessible::isActive()) return;
    // The state names the flag that changed, not its new value, so ticking and clearing send the
    // same event. The widget updates its item first, since the new value is read from there.
    QAccessible::State state;
    state.checked = true;
    QAccessibleStateChangeEvent event(&widget, state);
    event.setChild(index);
    QAccessible::updateAccessibility(&event);
}

} // namespace lumo
