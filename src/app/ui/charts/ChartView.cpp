/*
 * Shows one prepared chart as a widget. Painting and the items for assistive technology both go
 * through ChartPainter with the widget's current rect, so they agree after a resize.
 */
#include "app/ui/charts/ChartView.h"

#include "app/ui/charts/ChartPainter.h"
#include "app/ui/components/Theme.h"

#include <QPainter>

namespace lumo {

ChartView::ChartView(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The chart holds colour tokens, so a repaint is enough to follow a new appearance.
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void ChartView::setChart(ChartDescription chartDescription) {
    chart_ = PreparedChart(std::move(chartDescription));
    setAccessibleName(chart_.chartDescription.accessibleName);
    // Comes after chart_ is replaced, so items asked for from here on are the new chart's.
    itemsChanged(*this);
    update();
}

int ChartView::paintedItemCount() const {
    return static_cast<int>(ChartPainter::spokenMarks(QRectF(rect()), chart_).size());
}

PaintedItems::Item ChartView::paintedItem(int index) const {
    const auto marks = ChartPainter::spokenMarks(QRectF(rect()), chart_);
    Item item;
    // An index out of range gets a default item.
    if (index < 0 || index >= static_cast<int>(marks.size())) return item;
    const auto& mark = marks[static_cast<size_t>(index)];
    item.name = mark.text;
    item.rect = mark.area.toAlignedRect();
    return item;
}

QSize ChartView::sizeHint() const {
    return {320, 170};
}

void ChartView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    ChartPainter::paint(painter, QRectF(rect()), chart_);
}

} // namespace lumo
