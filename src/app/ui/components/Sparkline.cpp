/*
 * Wraps a `SparklineFigure` in a widget: the constructor lists the values in the accessible name,
 * which stays true because the figure cannot be replaced later, and each paint hands the whole
 * area to the figure.
 */
#include "app/ui/components/Sparkline.h"

#include "app/ui/components/Theme.h"

#include <QPainter>
#include <QStringList>

namespace lumo {

Sparkline::Sparkline(SparklineFigure figure, QWidget* parent) : QWidget(parent), figure_(std::move(figure)) {
    QStringList texts;
    for (const double value : figure_.values)
        texts << QString::number(value);
    setAccessibleName(tr("Trend: %1").arg(texts.join(QStringLiteral(", "))));
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void Sparkline::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    figure_.paint(painter, QRectF(rect()));
}

} // namespace lumo
