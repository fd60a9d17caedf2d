/*
 * Places items row by row in equal columns, with the column count worked out from the width at
 * hand. One routine, arrange, both measures and places, so the height promised to the parent and
 * the height used can't drift apart. Measured heights are kept by width until invalidate drops
 * them. The layout owns the items it is given.
 */
#include "app/ui/components/AdaptiveGrid.h"

#include <QWidget>
#include <algorithm>
#include <vector>

namespace lumo {

AdaptiveGrid::AdaptiveGrid(int minimumColumn, std::optional<int> maximumColumn, int columnSpacing,
                           int rowSpacing, QWidget* parent)
    : QLayout(parent), minimumColumn_(std::max(1, minimumColumn)), maximumColumn_(maximumColumn),
      columnSpacing_(columnSpacing), rowSpacing_(rowSpacing) {
    setContentsMargins(0, 0, 0, 0);
}

AdaptiveGrid::~AdaptiveGrid() {
    // QLayout leaves its items to the subclass; takeAt returning null at the end stops the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

AdaptiveGrid::Columns AdaptiveGrid::columnsFor(int width) const {
    // A line of n columns has n - 1 gaps, so one gap is added to the width before dividing. For a
    // least width of 200, gaps of 10 and a line of 650: 660 / 210 gives 3 columns, each (650 - 20)
    // / 3 = 210 wide.
    const int count = std::max(1, (width + columnSpacing_) / (minimumColumn_ + columnSpacing_));
    int column = (width - (count - 1) * columnSpacing_) / count;
    column = std::max(column, std::min(minimumColumn_, width));
    if (maximumColumn_) column = std::min(column, *maximumColumn_);
    return {count, std::max(0, column)};
}

void AdaptiveGrid::addItem(QLayoutItem* item) {
    items_.append(item);
}

QLayoutItem* AdaptiveGrid::itemAt(int index) const {
    // Qt walks a layout until it gets null, so an index out of range is an ordinary question here.
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* AdaptiveGrid::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int AdaptiveGrid::arrange(const QRect& rect, bool apply) const {
    const QRect inner = rect.marginsRemoved(contentsMargins());
    const Columns columns = columnsFor(inner.width());
    std::vector<QLayoutItem*> shown;
    // Items of hidden widgets are skipped before the rows are formed, so they leave no hole in the
    // grid.
    for (QLayoutItem* item : items_)
        if (!item->isEmpty()) shown.push_back(item);
    int y = inner.y();
    for (size_t first = 0; first < shown.size(); first += static_cast<size_t>(columns.count)) {
        const size_t last = std::min(shown.size(), first + static_cast<size_t>(columns.count));
        int rowHeight = 0;
        for (size_t i = first; i < last; ++i) {
            QLayoutItem* cell = shown[i];
            const int height =
                cell->hasHeightForWidth() ? cell->heightForWidth(columns.width) : cell->sizeHint().height();
            rowHeight = std::max(rowHeight, height);
            if (apply) {
                const int x = inner.x() + static_cast<int>(i - first) * (columns.width + columnSpacing_);
                // The cell keeps its own height, not the row's, which is what holds shorter cells
                // at the top.
                cell->setGeometry(QRect(x, y, columns.width, height));
            }
        }
        // No spacing after the last row, or the grid would end in an empty strip.
        y += rowHeight + (last < shown.size() ? rowSpacing_ : 0);
    }
    return y - inner.y() + contentsMargins().top() + contentsMargins().bottom();
}

int AdaptiveGrid::heightForWidth(int width) const {
    auto kept = heights_.find(width);
    if (kept != heights_.end()) return kept->second;
    // Emptied whole at four widths, so resizing through many widths doesn't let the map grow.
    if (heights_.size() >= 4) heights_.clear();
    return heights_[width] = arrange(QRect(0, 0, width, 0), false);
}

void AdaptiveGrid::invalidate() {
    // A changed item can have a new height at the same width, so heights kept from before would be
    // wrong.
    heights_.clear();
    QLayout::invalidate();
}

QSize AdaptiveGrid::sizeHint() const {
    const QMargins margins = contentsMargins();
    const int width = minimumColumn_ + margins.left() + margins.right();
    return {width, heightForWidth(width)};
}

QSize AdaptiveGrid::minimumSize() const {
    const QMargins margins = contentsMargins();
    // Margins alone, so the grid doesn't force its parent to be a full column wide; columnsFor
    // then narrows its single column to the line.
    return {margins.left() + margins.right(), margins.top() + margins.bottom()};
}

void AdaptiveGrid::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

} // namespace lumo
