#pragma once

#include <QAccessibleWidget>
#include <QHash>

namespace lumo {

class PaintedActionList;

// What screen readers see of a painted action list: a list whose children are its actions, each a
// button (PaintedActionAccessible).
class PaintedActionListAccessible : public QAccessibleWidget {
public:
    explicit PaintedActionListAccessible(PaintedActionList& list);
    ~PaintedActionListAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

private:
    PaintedActionList& list() const;

    // The actions' interfaces live in Qt's registry; this list owns them and hands out the same one
    // per action each time.
    mutable QHash<int, QAccessible::Id> childIDs_;
};

} // namespace lumo
