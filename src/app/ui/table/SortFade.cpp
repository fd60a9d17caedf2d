#include "app/ui/table/SortFade.h"

#include "app/ui/components/Fades.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/Surfaces.h"

#include <QPointer>

namespace lumo {

void SortFade::start(QWidget& table) {
    if (!table.isVisible() || !table.parentWidget() || Motion::reduced()) return;
    CrossFade::start(table, CrossFade::snapshot(table), table.geometry(),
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
