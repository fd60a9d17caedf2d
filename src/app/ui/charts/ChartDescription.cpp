/*
 * Picks the colour to paint; a positive `seen` decides which theme lookup runs.
 */
#include "app/ui/charts/ChartDescription.h"

#include <algorithm>

namespace lumo {

QColor ChartColor::resolved() const {
    if (seen > 0) return Theme::seenOn(token, opacity, ColorToken::surface, seen);
    return Theme::translucent(token, std::clamp(opacity, 0.0, 1.0));
}

} // namespace lumo
