#include "app/ui/components/FirstBaseline.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace lumo {

int FirstBaseline::drop(const QFont& font, const QFont& rowFont) {
    const double drop = QFontMetricsF(rowFont).ascent() - QFontMetricsF(font).ascent();
    return std::max(0, static_cast<int>(std::lround(drop)));
}

int FirstBaseline::markDrop(double height, const QFont& font, const QFont& rowFont) {
    const double drop = QFontMetricsF(rowFont).ascent() - QFontMetricsF(font).capHeight() / 2 - height / 2;
    return std::max(0, static_cast<int>(std::lround(drop)));
}

} // namespace lumo
