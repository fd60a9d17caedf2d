/*
 * Derives a spacing without edges or lines from the theme's fonts: a callout line of 17 px and a
 * `rowGap` of 6 give rows of 23.
 */
#include "app/ui/table/TableSpacing.h"

#include "app/ui/components/Theme.h"

#include <QFontMetrics>

namespace lumo {

TableSpacing TableSpacing::grid(int columnGap, int rowGap) {
    TableSpacing spacing;
    spacing.columnGap = columnGap;
    spacing.edge = 0;
    spacing.rowHeight = QFontMetrics(Theme::font(TextStyle::callout)).height() + rowGap;
    spacing.headerHeight = QFontMetrics(Theme::capsFont()).height() + rowGap;
    spacing.dividers = false;
    return spacing;
}

} // namespace lumo
