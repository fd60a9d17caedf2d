#pragma once

#include "app/ui/charts/PreparedChart.h"

#include <QWidget>

namespace lumo {

// A chart on screen. The chart is prepared when it is handed in; a paint only maps it.
class ChartView : public QWidget {
    Q_OBJECT
public:
    explicit ChartView(QWidget* parent = nullptr);
    void setChart(ChartDescription chartDescription);
    const PreparedChart& chart() const { return chart_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PreparedChart chart_;
};

} // namespace lumo
