/*
 * Answers a screen reader's questions about one action by passing its index on to the list that
 * paints it. The list is held by a guarded pointer that turns null when the list is destroyed, and
 * the queries check this before using it. Nothing about the action is cached here.
 */
#include "app/ui/components/PaintedActionAccessible.h"

#include "app/ui/components/PaintedActionList.h"

#include <QWindow>

namespace lumo {

PaintedActionAccessible::PaintedActionAccessible(PaintedActionList& list, int action)
    : list_(&list), action_(action) {}

bool PaintedActionAccessible::isValid() const {
    // A reader may keep this object after the list is gone or has become shorter; the index then
    // stands for nothing.
    return list_ && action_ < list_->actionCount();
}

QWindow* PaintedActionAccessible::window() const {
    return list_ ? list_->window()->windowHandle() : nullptr;
}

QAccessibleInterface* PaintedActionAccessible::parent() const {
    return list_ ? QAccessible::queryAccessibleInterface(list_.data()) : nullptr;
}

QString PaintedActionAccessible::text(QAccessible::Text kind) const {
    if (!isValid()) return {};
    if (kind == QAccessible::Name) return list_->actionName(action_);
    if (kind == QAccessible::Description) return list_->actionDescription(action_);
    return {};
}

QRect PaintedActionAccessible::rect() const {
    if (!isValid()) return {};
    const QRect local = list_->actionRect(action_);
    // Accessibility works in screen coordinates, while the list gives its rectangles in its own.
    return {list_->mapToGlobal(local.topLeft()), local.size()};
}

QAccessible::State PaintedActionAccessible::state() const {
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    state.disabled = !list_->isEnabled();
    state.focusable = list_->isEnabled();
    state.focused = list_->focusedAction() == action_;
    state.invisible = !list_->isVisible();
    return state;
}

void* PaintedActionAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

QStringList PaintedActionAccessible::actionNames() const {
    return {pressAction()};
}

void PaintedActionAccessible::doAction(const QString& name) {
    // Checked at the moment of the press, since the list may have changed or been disabled after
    // the reader last asked.
    if (name == pressAction() && isValid() && list_->isEnabled()) list_->triggerAction(action_);
}

} // namespace lumo
