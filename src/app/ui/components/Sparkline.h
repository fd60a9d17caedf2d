#pragma once

#include "app/ui/components/SparklineFigure.h"

#include <QWidget>

namespace lumo {

// A sparkline on its own: the figure over the whole widget, following the appearance. Named
// "Trend: 3, 5, 4" for screen readers unless told otherwise.
class Sparkline : public QWidget {
    Q_OBJECT
public:
    explicit Sparkline(SparklineFigure figure, QWidget* parent = nullptr);
    const SparklineFigure& figure() const { return figure_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SparklineFigure figure_;
};

} // namespace lumo
