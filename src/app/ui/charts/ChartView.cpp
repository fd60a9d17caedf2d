#include "app/ui/charts/ChartView.h"

#include "app/ui/charts/ChartPainter.h"
#include "app/ui/components/Theme.h"

#include <QPainter>

namespace lumo {

ChartView::ChartView(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void ChartView::setChart(ChartDescription chartDescription) {
    chart_ = PreparedChart(std::move(chartDescription));
    setAccessibleName(chart_.chartDescription.accessibleName);
    update();
}

QSize ChartView::sizeHint() const {
    return {320, 170};
}

void ChartView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    ChartPainter::paint(painter, QRectF(rect()), chart_);
}

} // namespace lumo
