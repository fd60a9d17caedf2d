#pragma once

#include <QAccessibleWidget>
#include <vector>

namespace lumo {

class PaintedItems;

// A widget with PaintedItems as assistive technology sees it: the widget in its items' role, and
// one child per painted item, made on first use; each child reads the item now at its place.
class PaintedItemsAccessible : public QAccessibleWidget {
public:
    PaintedItemsAccessible(QWidget& widget, PaintedItems& items);
    ~PaintedItemsAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

private:
    PaintedItems& items_;
    mutable std::vector<QAccessible::Id> children_;
};

} // namespace lumo
