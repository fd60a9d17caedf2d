#pragma once

#include "app/ui/components/SortHeader.h"

class QWidget;

namespace lumo {

// A table's new order arrives inside the quick spring: the picture of the old order fades out over
// the new one. Rows do not travel; the cross-fade is enough to follow the change.
struct SortFade {
    SortFade() = delete;

    // Called just before `table` takes a new order: what it shows now fades into what it shows
    // next. Nothing fades while the table is hidden or motion is reduced.
    static void start(QWidget& table);
    // `binding`, fading `table` before every write that changes the sort; for tables that sort
    // their rows themselves rather than through the kit's SortableTable.
    static SortBinding fading(SortBinding binding, QWidget& table);
};

} // namespace lumo
