/*
 * Paints short texts as wrapping chips in a single widget, without a child widget for each.
 * Painting, size hints and the items for screen readers all take their sizes from chipSizes() and
 * their places from FlowLayout with the same spacing, so the three agree. Nothing is cached; each
 * call works the layout out again.
 */
#include "app/ui/overview/FlowChips.h"

#include "app/ui/components/FlowLayout.h"
#include "app/ui/components/Outline.h"
#include "app/ui/components/Theme.h"

#include <QPainter>

namespace lumo {

namespace {

constexpr int flowChipSpacing = 6;
constexpr int flowChipPadX = 7;
constexpr int flowChipPadY = 2;

} // namespace

FlowChips::FlowChips(QStringList items, QWidget* parent) : QWidget(parent), items_(std::move(items)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

// Measured with the same caption font that paintEvent() sets, or the texts would not fit. A text
// 40 wide and 14 high gives a chip of 54 by 18.
std::vector<QSize> FlowChips::chipSizes() const {
    const QFontMetrics metrics(Theme::font(TextStyle::caption));
    std::vector<QSize> sizes;
    for (const QString& item : items_)
        sizes.emplace_back(metrics.horizontalAdvance(item) + 2 * flowChipPadX,
                           metrics.height() + 2 * flowChipPadY);
    return sizes;
}

PaintedItems::Item FlowChips::paintedItem(int index) const {
    const auto sizes = chipSizes();
    const auto places = FlowLayout::positions(sizes, rect(), flowChipSpacing);
    Item item;
    item.role = QAccessible::ListItem;
    // The index must lie between 0 and the item count less one; it is not checked here.
    item.name = items_[index];
    item.rect = QRect(places[static_cast<std::size_t>(index)], sizes[static_cast<std::size_t>(index)]);
    return item;
}

int FlowChips::heightForWidth(int width) const {
    return FlowLayout::sizeThatFits(chipSizes(), width, flowChipSpacing).height();
}

QSize FlowChips::sizeHint() const {
    return FlowLayout::sizeThatFits(chipSizes(), std::nullopt, flowChipSpacing);
}

QSize FlowChips::minimumSizeHint() const {
    // A zero minimum lets a layout make the widget narrower than its chips in one row, so that
    // they wrap.
    return {0, 0};
}

void FlowChips::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(Theme::font(TextStyle::caption));
    const auto sizes = chipSizes();
    const auto places = FlowLayout::positions(sizes, rect(), flowChipSpacing);
    for (qsizetype i = 0; i < items_.size(); ++i) {
        const QRectF chip(places[static_cast<std::size_t>(i)], sizes[static_cast<std::size_t>(i)]);
        paintOutline(painter, chip, 6);
        painter.setPen(Theme::color(ColorToken::text));
        painter.drawText(chip, Qt::AlignCenter, items_[i]);
    }
}

} // namespace lumo
