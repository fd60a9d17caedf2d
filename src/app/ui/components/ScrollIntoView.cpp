/*
 * Walks up the widget's parents to the first scroll area whose content holds the widget, and
 * scrolls that one only.
 */
#include "app/ui/components/ScrollIntoView.h"

#include <QScrollArea>

namespace lumo {

void scrollIntoView(QWidget& widget, const QRect& area) {
    constexpr int margin = 24;
    for (QWidget* parent = widget.parentWidget(); parent; parent = parent->parentWidget()) {
        auto* scroll = qobject_cast<QScrollArea*>(parent);
        if (!scroll || !scroll->widget() || !scroll->widget()->isAncestorOf(&widget)) continue;
        const QRect shown(widget.mapTo(scroll->widget(), area.topLeft()), area.size());
        // ensureVisible takes a point and the room to keep around it: an area 100 high asks for 50
        // + 24 = 74 above and below its centre.
        scroll->ensureVisible(shown.center().x(), shown.center().y(), shown.width() / 2 + margin,
                              shown.height() / 2 + margin);
        return;
    }
}

} // namespace lumo
