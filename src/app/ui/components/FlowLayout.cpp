/*
 * Breaks a list of item sizes into lines, once to measure the height and once to place the items.
 * Both passes work on the size hints of the items that aren't empty, and both must break lines by
 * the same rule, or the height reported to the parent would not match where the items land. The
 * layout holds the items it is given and deletes those still in it when it is destroyed.
 */
#include "app/ui/components/FlowLayout.h"

#include <QWidget>
#include <algorithm>

namespace lumo {

FlowLayout::FlowLayout(int spacing, QWidget* parent) : QLayout(parent), gap_(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    // takeAt returns null once the list is empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

QSize FlowLayout::sizeThatFits(const std::vector<QSize>& items, std::optional<int> width, int spacing) {
    const int line = width.value_or(unproposedWidth);
    int x = 0;
    int y = 0;
    int lineHeight = 0;
    for (const QSize& item : items) {
        // The gap is already in x, and an exact fit stays on the line. With a line of 120 and a
        // gap of 10, widths 50 and 60 end at 120 and share it; a following 40 wraps. The test on x
        // keeps an item that is too wide from leaving an empty line before it.
        if (x > 0 && x + item.width() > line) {
            y += lineHeight + spacing;
            x = 0;
            lineHeight = 0;
        }
        x += item.width() + spacing;
        lineHeight = std::max(lineHeight, item.height());
    }
    return {line, y + lineHeight};
}

std::vector<QPoint> FlowLayout::positions(const std::vector<QSize>& items, const QRect& bounds, int spacing) {
    std::vector<QPoint> placed;
    placed.reserve(items.size());
    // QRect's right() is its last pixel; the line's end is just past it.
    const int end = bounds.x() + bounds.width();
    int x = bounds.x();
    int y = bounds.y();
    int lineHeight = 0;
    for (const QSize& item : items) {
        if (x + item.width() > end && x > bounds.x()) {
            x = bounds.x();
            y += lineHeight + spacing;
            lineHeight = 0;
        }
        placed.emplace_back(x, y);
        x += item.width() + spacing;
        lineHeight = std::max(lineHeight, item.height());
    }
    return placed;
}

void FlowLayout::addItem(QLayoutItem* item) {
    items_.append(item);
}

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    // The caller owns the item taken out.
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

std::vector<QSize> FlowLayout::idealSizes() const {
    std::vector<QSize> sizes;
    sizes.reserve(items_.size());
    for (const QLayoutItem* item : items_)
        if (!item->isEmpty()) sizes.push_back(item->sizeHint());
    return sizes;
}

int FlowLayout::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    // Lines break within the margins, so these come off the width first and the vertical ones are
    // added to the result.
    const int inner = width - margins.left() - margins.right();
    return sizeThatFits(idealSizes(), inner, gap_).height() + margins.top() + margins.bottom();
}

QSize FlowLayout::sizeHint() const {
    const QMargins margins = contentsMargins();
    return sizeThatFits(idealSizes(), std::nullopt, gap_).grownBy(margins);
}

QSize FlowLayout::minimumSize() const {
    // The height follows the width given (heightForWidth); no width is too narrow, items overflow.
    const QMargins margins = contentsMargins();
    return {margins.left() + margins.right(), margins.top() + margins.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QRect bounds = rect.marginsRemoved(contentsMargins());
    std::vector<QLayoutItem*> shown;
    // The same filter as in idealSizes, in the same order, so that index i means one item in all
    // three lists.
    for (QLayoutItem* item : items_)
        if (!item->isEmpty()) shown.push_back(item);
    const std::vector<QSize> sizes = idealSizes();
    const std::vector<QPoint> corners = positions(sizes, bounds, gap_);
    for (size_t i = 0; i < shown.size(); ++i)
        shown[i]->setGeometry(QRect(corners[i], sizes[i]));
}

} // namespace lumo
