#pragma once

#include <QAccessible>
#include <QRect>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace lumo {

// A widget that paints items of its own (rows, tiles, chips, a chart's bars or points) derives from
// this too, after QWidget, and screen readers meet each item as an element of its own: the widget
// is a list (or the role it gives), its items are its children, each with its name, place and
// state; an item marked pressable can be pressed, and an item may offer actions of its own by name
// (a row's "Star"). The widget's accessible name names the whole. After its items change the widget
// calls itemsChanged.
class PaintedItems {
public:
    struct Item {
        QString name;
        QRect rect; // in the widget's coordinates
        QAccessible::Role role = QAccessible::StaticText;
        QString value;
        QString description;
        bool pressable = false;
        // Takes the keyboard focus without being pressable (a row's label in a grid); a pressable
        // item takes it anyway.
        bool focusable = false;
        bool selectable = false;
        bool selected = false;
        // Whether a box is ticked; none for an item that is no box.
        std::optional<bool> checked;
        bool focused = false;
        // Whether pressing it opens something below it, and whether that is open now.
        std::optional<bool> expanded;
        QStringList actions;
    };

    PaintedItems();
    virtual ~PaintedItems() = default;
    PaintedItems(const PaintedItems&) = delete;
    PaintedItems& operator=(const PaintedItems&) = delete;

    virtual int paintedItemCount() const = 0;
    virtual Item paintedItem(int index) const = 0;
    // Assistive technology pressed a pressable item, or chose one of an item's own actions.
    virtual void pressPaintedItem(int) {}
    virtual void actOnPaintedItem(int, const QString&) {}
    virtual QAccessible::Role paintedItemsRole() const { return QAccessible::List; }

    // Tells assistive technology, when any listens, that `widget`'s items changed.
    static void itemsChanged(QWidget& widget);
    // Tells assistive technology that the item at `index` was ticked or cleared.
    static void itemCheckedChanged(QWidget& widget, int index);
};

} // namespace lumo
