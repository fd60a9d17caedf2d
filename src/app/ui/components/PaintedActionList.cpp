/*
 * Gives actions that a widget paints itself the hover, press, keyboard focus and accessibility
 * that real child widgets would have. Actions are numbered from 0, with -1 for none, and mouse and
 * key events turn into such a number before triggerAction is called. Accessibility counts items
 * instead, because an action may have a content item just before it; itemAction and itemOfAction
 * convert between the two. Actions with a cell also form a grid that arrow keys walk and Tab
 * treats as one stop. The grid is cached, so actionsChanged must run whenever the actions change.
 */
#include "app/ui/components/PaintedActionList.h"

#include "app/ui/components/Accessibility.h"
#include "app/ui/components/FocusRing.h"
#include "app/ui/components/ScrollIntoView.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace lumo {

PaintedActionList::PaintedActionList(QWidget* parent) : QWidget(parent) {
    // Without tracking, Qt reports moves only while a button is down, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

void PaintedActionList::actionsChanged() {
    // The old numbers may now stand for other actions, so neither hover nor press is carried over.
    hovered_ = pressed_ = -1;
    unsetCursor();
    // Dropped before anything below asks for the grid, or the focus would be placed by the old
    // layout.
    grid_.reset();
    const int count = actionCount();
    // A grid rebuilt under the focus (a new order) keeps the focus on the same square.
    if (focusInGrid_ && grid().firstAction >= 0) focused_ = gridLanding();
    // With no actions left this gives -1, no focused action.
    focused_ = std::min(focused_, count - 1);
    // Tab passes over a widget with nothing to act on; a click never takes the focus from a field.
    setFocusPolicy(count > 0 ? Qt::TabFocus : Qt::NoFocus);
    itemsChanged(*this);
}

int PaintedActionList::paintedItemCount() const {
    // The item number just past the last action is also the number of items.
    return itemOfAction(actionCount());
}

// If only the second of three actions has content, item 0 is action 0, item 1 the content of
// action 1, item 2 action 1 itself, and item 3 action 2. The flag tells content from action; an
// index past the end gives -1.
std::pair<int, bool> PaintedActionList::itemAction(int index) const {
    int item = 0;
    for (int action = 0; action < actionCount(); ++action) {
        if (actionContent(action) && item++ == index) return {action, true};
        if (item++ == index) return {action, false};
    }
    return {-1, false};
}

// The reverse of itemAction: an action with content comes one after it, so in that example action
// 1 is item 2. The action count is accepted as well, which paintedItemCount uses.
int PaintedActionList::itemOfAction(int action) const {
    int item = 0;
    for (int before = 0; before < action; ++before)
        item += actionContent(before) ? 2 : 1;
    return action < actionCount() && actionContent(action) ? item + 1 : item;
}

void PaintedActionList::pressPaintedItem(int index) {
    const auto [action, content] = itemAction(index);
    if (action >= 0 && !content && actionPressable(action)) triggerAction(action);
}

PaintedItems::Item PaintedActionList::paintedItem(int index) const {
    const auto [action, content] = itemAction(index);
    if (content) return *actionContent(action);
    // From here on the index means the action, no longer the item.
    index = action;
    Item item;
    item.name = actionName(index);
    item.description = actionDescription(index);
    item.value = actionValue(index);
    item.rect = actionRect(index);
    item.role = actionRole(index);
    item.pressable = actionPressable(index);
    item.focusable = true;
    item.focused = focusedAction() == index;
    item.expanded = actionExpanded(index);
    // An action that gives no selection state is not reported as selectable at all, which differs
    // from being unselected.
    if (const auto selected = actionSelected(index)) {
        item.selectable = true;
        item.selected = *selected;
    }
    return item;
}

// Built on first use and kept until actionsChanged drops it. Row -1 holds column headers and
// column -1 row headers; since -1 + 1 is 0, they don't add to the row and column counts. When two
// actions name the same cell, the later one takes it.
const PaintedActionList::Grid& PaintedActionList::grid() const {
    if (grid_) return *grid_;
    Grid made;
    for (int action = 0; action < actionCount(); ++action) {
        const std::optional<Cell> cell = actionCell(action);
        if (!cell) continue;
        made.actions[{cell->row, cell->column}] = action;
        made.rows = std::max(made.rows, cell->row + 1);
        made.columns = std::max(made.columns, cell->column + 1);
        if (made.firstAction < 0) made.firstAction = action;
    }
    return grid_.emplace(std::move(made));
}

// Header cells count as inside too, so the arrow keys can reach them.
bool PaintedActionList::inGrid(int action) const {
    return action >= 0 && action < actionCount() && actionCell(action).has_value();
}

int PaintedActionList::gridAction(Cell cell) const {
    const auto found = grid().actions.find({cell.row, cell.column});
    return found == grid().actions.end() ? -1 : found->second;
}

// A grid of headers alone has no body cells and reports no rows, just as tableColumnCount reports
// no columns.
int PaintedActionList::tableRowCount() const {
    return grid().columns > 0 ? grid().rows : 0;
}

int PaintedActionList::tableColumnCount() const {
    return grid().rows > 0 ? grid().columns : 0;
}

int PaintedActionList::tableCellItem(Cell cell) const {
    // Negative places belong to headers, which are looked up by their own methods.
    const int action = cell.row >= 0 && cell.column >= 0 ? gridAction(cell) : -1;
    return action >= 0 ? itemOfAction(action) : -1;
}

std::optional<PaintedTable::Cell> PaintedActionList::tableItemCell(int item) const {
    const auto [action, content] = itemAction(item);
    if (action < 0 || content) return std::nullopt;
    const std::optional<Cell> cell = actionCell(action);
    if (!cell || cell->row < 0 || cell->column < 0) return std::nullopt;
    return cell;
}

int PaintedActionList::tableColumnHeaderItem(int column) const {
    const int action = gridAction({-1, column});
    return action >= 0 ? itemOfAction(action) : -1;
}

int PaintedActionList::tableRowHeaderItem(int row) const {
    if (const int action = gridAction({row, -1}); action >= 0) return itemOfAction(action);
    // A row without a label of its own is headed by the content its first action belongs to.
    const int first = gridAction({row, 0});
    // The content is the item directly before its action, hence one less.
    return first >= 0 && actionContent(first) ? itemOfAction(first) - 1 : -1;
}

// Picks where focus enters the grid: the remembered square, else the nearest one in that row, else
// the top left, else the first action with a cell.
int PaintedActionList::gridLanding() const {
    if (gridFocus_) {
        if (const int kept = gridAction(*gridFocus_); kept >= 0) return kept;
        // If row 5 was remembered and only three rows remain, the search uses row 2, the last one.
        if (const int near = nearestInRow(std::min(gridFocus_->row, grid().rows - 1), gridFocus_->column);
            near >= 0)
            return near;
    }
    if (const int first = gridAction({0, 0}); first >= 0) return first;
    return grid().firstAction;
}

// The action in `row` nearest `column`, the one at it first; -1 for a row with none.
int PaintedActionList::nearestInRow(int row, int column) const {
    int best = -1;
    int distance = 0;
    for (const auto& [place, action] : grid().actions) {
        if (place.first != row) continue;
        const int away = std::abs(place.second - column);
        if (best < 0 || away < distance) {
            best = action;
            distance = away;
        }
    }
    return best;
}

// About as many rows as the part of the widget in view shows, for Page Up and Page Down.
int PaintedActionList::rowsInView(int action) const {
    // When no part is visible, the full height stands in for the visible one.
    const int seen = visibleRegion().isEmpty() ? height() : visibleRegion().boundingRect().height();
    // One row less than fits, so a page keeps a row of context: 300 px of 30 px rows moves by 9.
    // The inner minimum prevents a division by zero.
    return std::max(1, seen / std::max(1, actionRect(action).height()) - 1);
}

// Returns the action a key leads to. The focused action itself means the key belongs to the grid
// but there is nowhere further to go; -1 means the key is not the grid's, and keyPressEvent goes
// on with it.
int PaintedActionList::gridMove(const QKeyEvent& event) const {
    const int focused = focusedAction();
    if (!inGrid(focused)) return -1;
    const Cell at = *actionCell(focused);
    const bool control = event.modifiers() & Qt::ControlModifier;
    const Grid& shown = grid();
    // Walks from `row` in the direction of `step`, passing rows without actions, and may end in
    // the header row at -1.
    const auto firstFrom = [&](int row, int step, int column) {
        for (; row >= -1 && row < shown.rows; row += step)
            if (const int found = nearestInRow(row, column); found >= 0) return found;
        return focused;
    };
    // Steps over empty squares in the same row, as far as the row header at column -1.
    const auto alongRow = [&](int step) {
        for (int column = at.column + step; column >= -1 && column < shown.columns; column += step)
            if (const int found = gridAction({at.row, column}); found >= 0) return found;
        return focused;
    };
    switch (event.key()) {
    case Qt::Key_Right:
        return alongRow(1);
    case Qt::Key_Left:
        return alongRow(-1);
    case Qt::Key_Down:
        return firstFrom(at.row + 1, 1, at.column);
    case Qt::Key_Up:
        return firstFrom(at.row - 1, -1, at.column);
    case Qt::Key_Home:
        return control ? firstFrom(0, 1, 0) : firstFrom(at.row, 1, at.row < 0 ? -1 : 0);
    case Qt::Key_End:
        // One past the last column is nearest to the rightmost action, whatever the row's length.
        return control ? firstFrom(shown.rows - 1, -1, shown.columns) : nearestInRow(at.row, shown.columns);
    case Qt::Key_PageDown:
        // From row 2 with 9 rows in view and 8 in the grid, the target is held at row 7. Should
        // that row be empty, the search goes back up from it.
        return firstFrom(std::min(shown.rows - 1, std::max(0, at.row) + rowsInView(focused)), -1, at.column);
    case Qt::Key_PageUp:
        return firstFrom(std::max(0, at.row - rowsInView(focused)), 1, at.column);
    default:
        return -1;
    }
}

void PaintedActionList::paintFocusedAction(QPainter& painter) const {
    const int action = focusedAction();
    if (action >= 0) paintFocusRing(painter, QRectF(actionRect(action)).adjusted(-3, -1, 3, 1));
}

// Tab first moves between the actions in here; Qt moves on to another widget when none is left in
// that direction.
bool PaintedActionList::focusNextPrevChild(bool next) {
    if (!hasFocus()) return QWidget::focusNextPrevChild(next);
    const bool fromGrid = inGrid(focused_);
    for (int target = focused_ + (next ? 1 : -1); target >= 0 && target < actionCount();
         target += next ? 1 : -1) {
        // The grid is one stop: Tab leaves it at once, and comes into it on its remembered square.
        if (inGrid(target) && fromGrid) continue;
        focusAndReveal(inGrid(target) ? gridLanding() : target);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void PaintedActionList::focusInEvent(QFocusEvent* event) {
    const int count = actionCount();
    // When focus returns for a reason other than Tab, it goes back to the action that had it.
    int target = focused_ >= 0 && focused_ < count ? focused_ : 0;
    if (event->reason() == Qt::TabFocusReason)
        target = 0;
    else if (event->reason() == Qt::BacktabFocusReason)
        target = count - 1;
    // Tabbing in from either end still enters the grid at its remembered square, not at its first
    // or last action.
    if (inGrid(target)) target = gridLanding();
    setFocused(target);
    if (target >= 0) revealAction(target);
    QWidget::focusInEvent(event);
    Accessibility::announceFocusedItemAfterFocusIn(*this, [this] {
        return focusedAction() >= 0 ? itemOfAction(focusedAction()) : -1;
    });
}

void PaintedActionList::focusOutEvent(QFocusEvent* event) {
    // Only the painting changes; focused_ is kept so that focusInEvent can return to it.
    update();
    QWidget::focusOutEvent(event);
}

void PaintedActionList::keyPressEvent(QKeyEvent* event) {
    if (const int moved = gridMove(*event); moved >= 0) {
        // At the grid's edge nothing moves, yet the key is accepted, since an ignored one would
        // pass to the parent and could scroll it.
        if (moved != focused_) focusAndReveal(moved);
        event->accept();
        return;
    }
    const int key = event->key();
    const bool activates =
        key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Select;
    // Enter on the number pad carries the keypad modifier, so that one is let through; any other
    // modifier leaves the key to the base class.
    if (!activates || event->modifiers() & ~Qt::KeypadModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Held down, the key would act on each repeat: once is the press.
    if (!event->isAutoRepeat() && focusedAction() >= 0 && actionPressable(focused_)) triggerAction(focused_);
    event->accept();
}

// Where rectangles overlap the first pressable action wins; those that can't be pressed are passed
// over, so they get no hover either.
int PaintedActionList::actionAt(const QPoint& point) const {
    for (int action = 0; action < actionCount(); ++action)
        if (actionPressable(action) && actionRect(action).contains(point)) return action;
    return -1;
}

void PaintedActionList::setHovered(int action) {
    // Mouse moves arrive constantly; this repaints only when the hovered action changes.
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
    focusInGrid_ = inGrid(action);
    // Noted while the numbering is still current, as actionsChanged needs the square after it has
    // changed. It is kept when focus leaves the grid, which is how Tab finds the way back.
    if (focusInGrid_) gridFocus_ = actionCell(action);
    update();
    if (action >= 0) Accessibility::announceFocusedItem(*this, itemOfAction(action));
}

void PaintedActionList::focusAndReveal(int action) {
    setFocused(action);
    revealAction(action);
    // The rectangle is asked for after revealAction, so scrolling goes by where the action is
    // then.
    scrollIntoView(*this, actionRect(action));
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
    // Pressing another button clears a left press that was still held.
    pressed_ = event->button() == Qt::LeftButton ? actionAt(event->position().toPoint()) : -1;
    update();
}

void PaintedActionList::mouseReleaseEvent(QMouseEvent* event) {
    // Cleared before the action runs, so an action that rebuilds the list finds no press left
    // over.
    const int pressed = std::exchange(pressed_, -1);
    update();
    // Releasing somewhere else than on the pressed action cancels the press.
    if (pressed >= 0 && pressed == actionAt(event->position().toPoint())) triggerAction(pressed);
}

QVariant PaintedActionList::inputMethodQuery(Qt::InputMethodQuery query) const {
    // Scroll areas bring this rectangle into view when the focus lands here.
    if (query == Qt::ImCursorRectangle && focused_ >= 0 && focused_ < actionCount())
        return actionRect(focused_);
    return QWidget::inputMethodQuery(query);
}

} // namespace lumo
