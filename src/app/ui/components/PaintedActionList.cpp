#include "app/ui/components/PaintedActionList.h"

#include "app/ui/components/FocusRing.h"
#include "app/ui/components/ScrollIntoView.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace lumo {

PaintedActionList::PaintedActionList(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

void PaintedActionList::actionsChanged() {
    hovered_ = pressed_ = -1;
    unsetCursor();
    const int count = actionCount();
    focused_ = std::min(focused_, count - 1);
    // Tab passes over a widget with nothing to act on; a click never takes the focus from a field.
    setFocusPolicy(count > 0 ? Qt::TabFocus : Qt::NoFocus);
    itemsChanged(*this);
}

int PaintedActionList::paintedItemCount() const {
    return itemOfAction(actionCount());
}

std::pair<int, bool> PaintedActionList::itemAction(int index) const {
    int item = 0;
    for (int action = 0; action < actionCount(); ++action) {
        if (actionContent(action) && item++ == index) return {action, true};
        if (item++ == index) return {action, false};
    }
    return {-1, false};
}

int PaintedActionList::itemOfAction(int action) const {
    int item = 0;
    for (int before = 0; before < action; ++before)
        item += actionContent(before) ? 2 : 1;
    return action < actionCount() && actionContent(action) ? item + 1 : item;
}

void PaintedActionList::pressPaintedItem(int index) {
    const auto [action, content] = itemAction(index);
    if (action >= 0 && !content) triggerAction(action);
}

PaintedItems::Item PaintedActionList::paintedItem(int index) const {
    const auto [action, content] = itemAction(index);
    if (content) return *actionContent(action);
    index = action;
    Item item;
    item.name = actionName(index);
    item.description = actionDescription(index);
    item.value = actionValue(index);
    item.rect = actionRect(index);
    item.role = QAccessible::Button;
    item.pressable = true;
    item.focused = focusedAction() == index;
    if (const auto selected = actionSelected(index)) {
        item.selectable = true;
        item.selected = *selected;
    }
    return item;
}

void PaintedActionList::paintFocusedAction(QPainter& painter) const {
    const int action = focusedAction();
    if (action >= 0) paintFocusRing(painter, QRectF(actionRect(action)).adjusted(-3, -1, 3, 1));
}

bool PaintedActionList::focusNextPrevChild(bool next) {
    const int target = focused_ + (next ? 1 : -1);
    if (hasFocus() && target >= 0 && target < actionCount()) {
        setFocused(target);
        scrollIntoView(*this, actionRect(target));
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void PaintedActionList::focusInEvent(QFocusEvent* event) {
    const int count = actionCount();
    if (event->reason() == Qt::TabFocusReason)
        setFocused(0);
    else if (event->reason() == Qt::BacktabFocusReason)
        setFocused(count - 1);
    else
        setFocused(focused_ >= 0 && focused_ < count ? focused_ : 0);
    QWidget::focusInEvent(event);
}

void PaintedActionList::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

void PaintedActionList::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool activates =
        key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Select;
    if (!activates || event->modifiers() & ~Qt::KeypadModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Held down, the key would act on each repeat: once is the press.
    if (!event->isAutoRepeat() && focusedAction() >= 0) triggerAction(focused_);
    event->accept();
}

int PaintedActionList::actionAt(const QPoint& point) const {
    for (int action = 0; action < actionCount(); ++action)
        if (actionRect(action).contains(point)) return action;
    return -1;
}

void PaintedActionList::setHovered(int action) {
    if (action == hovered_) return;
    hovered_ = action;
    if (action >= 0)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    update();
}

void PaintedActionList::setFocused(int action) {
    focused_ = action;
    update();
    if (action >= 0 && QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(itemOfAction(action));
        QAccessible::updateAccessibility(&event);
    }
}

void PaintedActionList::mouseMoveEvent(QMouseEvent* event) {
    setHovered(actionAt(event->position().toPoint()));
}

void PaintedActionList::leaveEvent(QEvent*) {
    setHovered(-1);
}

void PaintedActionList::changeEvent(QEvent* event) {
    // A disabled widget hears no leave or release: the hover and the press it showed go now.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        hovered_ = pressed_ = -1;
        unsetCursor();
        update();
    }
    QWidget::changeEvent(event);
}

void PaintedActionList::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton ? actionAt(event->position().toPoint()) : -1;
    update();
}

void PaintedActionList::mouseReleaseEvent(QMouseEvent* event) {
    const int pressed = std::exchange(pressed_, -1);
    update();
    if (pressed >= 0 && pressed == actionAt(event->position().toPoint())) triggerAction(pressed);
}

QVariant PaintedActionList::inputMethodQuery(Qt::InputMethodQuery query) const {
    // Scroll areas bring this rectangle into view when the focus lands here.
    if (query == Qt::ImCursorRectangle && focused_ >= 0 && focused_ < actionCount())
        return actionRect(focused_);
    return QWidget::inputMethodQuery(query);
}

} // namespace lumo
