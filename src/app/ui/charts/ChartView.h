#pragma once

#include "app/ui/charts/PreparedChart.h"
#include "app/ui/components/PaintedItems.h"

#include <QWidget>

namespace lumo {

// A chart on screen. The chart is prepared when it is handed in; a paint only maps it. Assistive
// technology meets it as a chart named by the description's accessible name whose items are its
// spoken marks.
class ChartView : public QWidget, public PaintedItems {
    Q_OBJECT
public:
    explicit ChartView(QWidget* parent = nullptr);
    void setChart(ChartDescription chartDescription);
    const PreparedChart& chart() const { return chart_; }
    QSize sizeHint() const override;

    int paintedItemCount() const override;
    Item paintedItem(int index) const override;
    QAccessible::Role paintedItemsRole() const override { return QAccessible::Chart; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PreparedChart chart_;
};

} // namespace lumo
