#include "app/ui/components/Sparkline.h"

#include "app/ui/components/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <algorithm>

namespace lumo {

Sparkline::Sparkline(std::vector<int64_t> values, QWidget* parent)
    : QWidget(parent), values_(std::move(values)) {
    QStringList texts;
    for (const int64_t value : values_)
        texts << QString::number(value);
    setAccessibleName(tr("Trend: %1").arg(texts.join(QStringLiteral(", "))));
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void Sparkline::paintEvent(QPaintEvent*) {
    if (values_.empty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Room for the line's width and the end dot inside the widget.
    const QRectF plot = QRectF(rect()).adjusted(2, 2, -2, -2);
    const double top =
        static_cast<double>(std::max<int64_t>(1, *std::max_element(values_.begin(), values_.end())));
    const size_t last = values_.size() - 1;
    const auto at = [&](size_t i) {
        const double x =
            last == 0 ? plot.right() : plot.left() + plot.width() * static_cast<double>(i) / last;
        return QPointF(x,
                       plot.bottom() - plot.height() * std::max(0.0, static_cast<double>(values_[i])) / top);
    };
    QPainterPath line;
    line.moveTo(at(0));
    for (size_t i = 1; i <= last; ++i)
        line.lineTo(at(i));
    QPainterPath area = line;
    area.lineTo(at(last).x(), plot.bottom());
    area.lineTo(at(0).x(), plot.bottom());
    area.closeSubpath();
    const QColor blue = Theme::color(ColorToken::accent);
    QColor soft = blue;
    soft.setAlphaF(0.12f);
    painter.fillPath(area, soft);
    painter.setPen(QPen(blue, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(line);
    painter.setPen(Qt::NoPen);
    painter.setBrush(blue);
    painter.drawEllipse(at(last), 2.4, 2.4);
}

} // namespace lumo
