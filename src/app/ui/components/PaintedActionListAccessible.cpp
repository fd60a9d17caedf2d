/*
 * Exposes a painted widget's actions to screen readers as child interfaces, addressed by action
 * number. Children are built on first request, registered with Qt and remembered by id, so lookups
 * by index, screen point or focus all end in the same object. Count, place and focus are asked of
 * the widget each time.
 */
#include "app/ui/components/PaintedActionListAccessible.h"

#include "app/ui/components/PaintedActionAccessible.h"
#include "app/ui/components/PaintedActionList.h"

namespace lumo {

PaintedActionListAccessible::PaintedActionListAccessible(PaintedActionList& list)
    : QAccessibleWidget(&list, QAccessible::List) {}

PaintedActionListAccessible::~PaintedActionListAccessible() {
    for (const QAccessible::Id id : std::as_const(childIDs_))
        QAccessible::deleteAccessibleInterface(id);
}

PaintedActionList& PaintedActionListAccessible::list() const {
    return *static_cast<PaintedActionList*>(widget());
}

int PaintedActionListAccessible::childCount() const {
    return list().actionCount();
}

QAccessibleInterface* PaintedActionListAccessible::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    if (const auto known = childIDs_.constFind(index); known != childIDs_.constEnd())
        return QAccessible::accessibleInterface(*known);
    // Registering hands the interface to Qt's registry, so this class keeps just the id, and the
    // destructor deletes by that id.
    auto* action = new PaintedActionAccessible(list(), index);
    childIDs_.insert(index, QAccessible::registerAccessibleInterface(action));
    return action;
}

int PaintedActionListAccessible::indexOfChild(const QAccessibleInterface* child) const {
    // Entries outlive a shrinking list: with 5 children built and 3 actions left, keys 3 and 4
    // stay in the hash but are answered with -1.
    for (auto entry = childIDs_.constBegin(); entry != childIDs_.constEnd(); ++entry)
        if (QAccessible::accessibleInterface(entry.value()) == child && entry.key() < childCount())
            return entry.key();
    return -1;
}

QAccessibleInterface* PaintedActionListAccessible::childAt(int x, int y) const {
    const QPoint point = list().mapFromGlobal(QPoint(x, y));
    for (int index = 0; index < childCount(); ++index)
        if (list().actionRect(index).contains(point)) return child(index);
    return nullptr;
}

QAccessibleInterface* PaintedActionListAccessible::focusChild() const {
    const int focused = list().focusedAction();
    return focused >= 0 ? child(focused) : nullptr;
}

} // namespace lumo
