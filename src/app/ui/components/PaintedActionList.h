#pragma once

#include "app/ui/components/PaintedItems.h"

#include <QWidget>
#include <optional>
#include <utility>

namespace lumo {

// A widget that paints a column of actions itself (links inside painted cards) and still treats
// them as buttons: the pointer hovers and presses them, Tab and Shift+Tab step through them one by
// one before leaving the widget, Space or Enter triggers the focused one, and screen readers see
// each as a button with its own name (its painted items). Disabled, it takes none of these and its
// actions read as unavailable. Subclasses paint, say where each action is and what it does.
class PaintedActionList : public QWidget, public PaintedItems {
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
    // What a screen reader reads after the action's name ("sorted ascending"); empty for none.
    virtual QString actionValue(int) const { return {}; }
    // What a screen reader meets just before an action: the painted content the action belongs to
    // (the card around a link, with its texts) as an item of its own; none by default.
    virtual std::optional<Item> actionContent(int) const { return std::nullopt; }

    // The action that holds the keyboard focus; -1 while the widget doesn't.
    int focusedAction() const { return hasFocus() ? focused_ : -1; }
    int hoveredAction() const { return hovered_; }
    int pressedAction() const { return pressed_; }

    int paintedItemCount() const final;
    Item paintedItem(int index) const final;
    void pressPaintedItem(int index) final;

protected:
    // Subclasses call this whenever their actions change.
    void actionsChanged();
    // The focus ring, for the subclass to draw around the focused action.
    void paintFocusedAction(QPainter& painter) const;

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
    int actionAt(const QPoint& point) const;
    // The action that painted item `index` is, or whose content it is (then true).
    std::pair<int, bool> itemAction(int index) const;
    // The painted item of an action, after the contents before it.
    int itemOfAction(int action) const;
    void setHovered(int action);
    void setFocused(int action);

    int hovered_ = -1;
    int pressed_ = -1;
    int focused_ = -1;
};

} // namespace lumo
