#pragma once

#include "app/ui/components/AccessibleCellTable.h"

#include <QAccessibleWidget>
#include <vector>

namespace lumo {

class PaintedItems;
class PaintedTable;

// A widget with PaintedItems as assistive technology sees it: the widget in its items' role, and
// one child per painted item, made on first use; each child reads the item now at its place. A
// widget that is also a PaintedTable offers the Table interface while it has rows, and its cells
// know their row, column and headers.
class PaintedItemsAccessible : public QAccessibleWidget, public AccessibleCellTable {
public:
    PaintedItemsAccessible(QWidget& widget, PaintedItems& items);
    ~PaintedItemsAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // The table, for the cells; none while the widget shows no table.
    const PaintedTable* table() const;

    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override { return static_cast<int>(selectedCells().size()); }
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int columnCount() const override;
    int rowCount() const override;

private:
    PaintedItems& items_;
    PaintedTable* table_;
    mutable std::vector<QAccessible::Id> children_;
};

} // namespace lumo
