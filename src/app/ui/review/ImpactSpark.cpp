#include "app/ui/review/ImpactSpark.h"

#include "app/ui/components/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace lumo {
namespace {

QColor sparkColor(ColorToken token, double opacity) {
    QColor color = Theme::color(token);
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

} // namespace

ImpactSpark::ImpactSpark(QWidget* parent) : QWidget(parent) {
    setFixedHeight(30);
    setAccessibleName(tr("Daily values around the update"));
}

void ImpactSpark::set(const ImpactSparkPoints& spark) {
    spark_ = spark;
    update();
}

void ImpactSpark::paintEvent(QPaintEvent*) {
    const auto& points = spark_.points;
    if (points.empty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double top = spark_.top();
    const double slot = points.size() > 1 ? (width() - 4.0) / static_cast<double>(points.size() - 1) : 0;
    const auto x = [slot](std::size_t index) { return 2.0 + slot * static_cast<double>(index); };
    const auto y = [this, top](double value) { return height() - value / top * height(); };

    // Straight segments between days never overshoot them.
    QPainterPath line;
    for (std::size_t i = 0; i < points.size(); ++i)
        i == 0 ? line.moveTo(x(i), y(points[i].value)) : line.lineTo(x(i), y(points[i].value));
    QPainterPath area = line;
    area.lineTo(x(points.size() - 1), height());
    area.lineTo(x(0), height());
    area.closeSubpath();
    painter.fillPath(area, sparkColor(ColorToken::accent, 0.12));
    painter.strokePath(line, QPen(Theme::color(ColorToken::accent), 1.6));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::color(ColorToken::accent));
    painter.drawEllipse(QPointF(x(points.size() - 1), y(points.back().value)), 2.25, 2.25);

    if (spark_.liveIndex) {
        painter.setPen(QPen(sparkColor(ColorToken::text, 0.55), 1));
        painter.drawLine(QPointF(x(*spark_.liveIndex), 0), QPointF(x(*spark_.liveIndex), height()));
    }
    const auto average = [&](ImpactSparkPoints::Kind kind, double opacity) {
        const auto span = spark_.span(kind);
        const auto mean = spark_.mean(kind);
        if (!span || !mean) return;
        QPen pen(sparkColor(ColorToken::text, opacity), 1);
        pen.setDashPattern({3, 3});
        painter.setPen(pen);
        painter.drawLine(QPointF(x(span->first), y(*mean)), QPointF(x(span->second), y(*mean)));
    };
    average(ImpactSparkPoints::Kind::before, 0.45);
    average(ImpactSparkPoints::Kind::after, 0.7);
}

} // namespace lumo
