#pragma once

#include "app/ui/components/PaintedItems.h"
#include "app/ui/components/PaintedTable.h"

#include <QWidget>
#include <map>
#include <optional>
#include <utility>

namespace lumo {

// A widget that paints a column of actions itself (links inside painted cards) and still treats
// them as buttons: the pointer hovers and presses them, Tab and Shift+Tab step through them one by
// one before leaving the widget, Space or Enter triggers the focused one, and screen readers see
// each as a button with its own name (its painted items). Disabled, it takes none of these and its
// actions read as unavailable. Subclasses paint, say where each action is and what it does.
//
// Actions may stand in a grid (squares, tiles): the grid is one Tab stop, which comes back to the
// square last focused; inside it the arrow keys move by a square, Home and End to the row's ends
// (with Ctrl, the grid's), Page Up and Page Down by the rows in view, and screen readers meet the
// widget as a table.
class PaintedActionList : public QWidget, public PaintedItems, public PaintedTable {
    Q_OBJECT
public:
    explicit PaintedActionList(QWidget* parent = nullptr);

    virtual int actionCount() const = 0;
    // Where an action is, in this widget's coordinates.
    virtual QRect actionRect(int action) const = 0;
    virtual QString actionName(int action) const = 0;
    // What the action acts on, for screen readers: several actions share one name.
    virtual QString actionDescription(int action) const = 0;
    virtual void triggerAction(int action) = 0;
    // Whether the action stands for the current choice among its neighbours (a tile whose detail
    // shows); none for an action that is no choice.
    virtual std::optional<bool> actionSelected(int) const { return std::nullopt; }
    // Whether the action opens something below it (a row's details), and whether that is open now;
    // none for an action that opens nothing.
    virtual std::optional<bool> actionExpanded(int) const { return std::nullopt; }
    // What a screen reader reads after the action's name ("sorted ascending"); empty for none.
    virtual QString actionValue(int) const { return {}; }
    // What a screen reader meets just before an action: the painted content the action belongs to
    // (the card around a link, with its texts) as an item of its own; none by default.
    virtual std::optional<Item> actionContent(int) const { return std::nullopt; }
    // Where the action stands when it is part of the widget's grid: row -1 holds the column
    // headers, column -1 the row headers. None for an action of its own (a link below the grid).
    virtual std::optional<Cell> actionCell(int) const { return std::nullopt; }
    // What a screen reader meets the action as; a button unless said otherwise.
    virtual QAccessible::Role actionRole(int) const { return QAccessible::Button; }
    // An action that can't be pressed (a row's label, an empty square) only takes the focus.
    virtual bool actionPressable(int) const { return true; }

    // The action that holds the keyboard focus; -1 while the widget doesn't.
    int focusedAction() const { return hasFocus() ? focused_ : -1; }
    int hoveredAction() const { return hovered_; }
    int pressedAction() const { return pressed_; }

    int paintedItemCount() const final;
    Item paintedItem(int index) const final;
    void pressPaintedItem(int index) final;

    int tableRowCount() const final;
    int tableColumnCount() const final;
    int tableCellItem(Cell cell) const final;
    std::optional<Cell> tableItemCell(int item) const final;
    int tableColumnHeaderItem(int column) const final;
    int tableRowHeaderItem(int row) const final;

protected:
    // Subclasses call this whenever their actions change.
    void actionsChanged();
    // And this when the same actions stand in other rows and columns (tiles at a new width).
    void gridReshaped() { grid_.reset(); }
    // The focus ring, for the subclass to draw around the focused action.
    void paintFocusedAction(QPainter& painter) const;
    // The keyboard focus moved to `action`: a subclass that scrolls its own content brings the
    // action into view (the step's scroll area follows after).
    virtual void revealAction(int) {}

    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private:
    // The grid's actions by their cells, and its extent, worked out once per change of actions.
    struct Grid {
        std::map<std::pair<int, int>, int> actions; // (row, column) to action
        int rows = 0;
        int columns = 0;
        int firstAction = -1;
    };
    const Grid& grid() const;
    bool inGrid(int action) const;
    int gridAction(Cell cell) const;
    // The square Tab lands on when it comes into the grid: the one focused last, else the first.
    int gridLanding() const;
    // The action a grid key leads to from the focused one; -1 for a key the grid doesn't take.
    int gridMove(const QKeyEvent& event) const;
    int nearestInRow(int row, int column) const;
    int rowsInView(int action) const;

    int actionAt(const QPoint& point) const;
    // The action that painted item `index` is, or whose content it is (then true).
    std::pair<int, bool> itemAction(int index) const;
    // The painted item of an action, after the contents before it.
    int itemOfAction(int action) const;
    void setHovered(int action);
    void setFocused(int action);
    void focusAndReveal(int action);

    int hovered_ = -1;
    int pressed_ = -1;
    int focused_ = -1;
    std::optional<Cell> gridFocus_; // the grid's square focused last
    bool focusInGrid_ = false;
    mutable std::optional<Grid> grid_;
};

} // namespace lumo
