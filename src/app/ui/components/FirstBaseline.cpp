/*
 * Turns font metrics into vertical offsets, so that texts and marks of different sizes line up in
 * a row. The offsets are rounded to whole pixels and are applied either as a layout's top margin
 * or as a label's own.
 */
#include "app/ui/components/FirstBaseline.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace lumo {

int FirstBaseline::drop(const QFont& font, const QFont& rowFont) {
    const double drop = QFontMetricsF(rowFont).ascent() - QFontMetricsF(font).ascent();
    return std::max(0, static_cast<int>(std::lround(drop)));
}

int FirstBaseline::markDrop(double height, const QFont& font, const QFont& rowFont) {
    // With a row ascent of 20, a capital height of 10 and a mark 6 high, the mark starts at 20 - 5
    // - 3 = 12.
    const double drop = QFontMetricsF(rowFont).ascent() - QFontMetricsF(font).capHeight() / 2 - height / 2;
    return std::max(0, static_cast<int>(std::lround(drop)));
}

int FirstBaseline::centredLine(int height, const QFont& font) {
    const QFontMetricsF metrics(font);
    return static_cast<int>(std::lround((height - metrics.height()) / 2 + metrics.ascent()));
}

QLayout* FirstBaseline::dropped(QWidget* widget, int drop) {
    auto* place = new QVBoxLayout;
    place->setContentsMargins(0, std::max(0, drop), 0, 0);
    place->setSpacing(0);
    place->addWidget(widget);
    place->addStretch(1);
    return place;
}

void FirstBaseline::align(QBoxLayout& row, std::initializer_list<QLabel*> labels) {
    double ascent = 0;
    for (const QLabel* label : labels)
        ascent = std::max(ascent, QFontMetricsF(label->font()).ascent());
    for (QLabel* label : labels) {
        const QMargins margins = label->contentsMargins();
        const int drop = static_cast<int>(std::lround(ascent - QFontMetricsF(label->font()).ascent()));
        // The top margin is replaced, not added to, so aligning the same labels again doesn't push
        // them further down.
        label->setContentsMargins(margins.left(), drop, margins.right(), margins.bottom());
        row.setAlignment(label, Qt::AlignTop);
    }
}

} // namespace lumo
