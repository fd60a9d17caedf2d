#include "app/ui/table/SortFade.h"

#include "app/ui/components/Fades.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/Surfaces.h"

#include <QPixmap>
#include <QPointer>

namespace lumo {

namespace {

// The part of `widget` inside every ancestor up to its window, in its own coordinates.
QRect sortFadeShownPart(const QWidget& widget) {
    QRect shown = widget.rect();
    for (const QWidget* ancestor = widget.parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        shown &= QRect(widget.mapFrom(ancestor, QPoint(0, 0)), ancestor->size());
        if (ancestor->isWindow()) break;
    }
    return shown;
}

} // namespace

void SortFade::start(QWidget& table) {
    if (!table.isVisible() || !table.parentWidget() || Motion::reduced()) return;
    // Only the part that shows is pictured: a long table in a scrolling page costs a screenful.
    const QRect shown = sortFadeShownPart(table);
    if (shown.isEmpty()) return;
    const qreal ratio = table.devicePixelRatioF();
    QPixmap before(shown.size() * ratio);
    before.setDevicePixelRatio(ratio);
    before.fill(Qt::transparent);
    table.render(&before, QPoint(), QRegion(shown), QWidget::DrawChildren);
    CrossFade::start(table, before, shown.translated(table.pos()),
                     themedColorBehind(table).value_or(ColorToken::background), Motion::springy());
}

SortBinding SortFade::fading(SortBinding binding, QWidget& table) {
    return {binding.get,
            [get = binding.get, set = binding.set, shown = QPointer<QWidget>(&table)](const TableSort& sort) {
                if (shown && !(get() == sort)) start(*shown);
                set(sort);
            }};
}

} // namespace lumo
