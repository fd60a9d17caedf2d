#include "app/ui/components/Symbols.h"

#include "app/ui/components/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace lumo {

namespace {

QPainterPath symbolStar(const QRectF& box) {
    QPainterPath path;
    const QPointF centre = box.center();
    const double outer = box.width() / 2;
    const double inner = outer * 0.42;
    for (int i = 0; i < 10; ++i) {
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const double radius = i % 2 == 0 ? outer : inner;
        const QPointF point(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
        i == 0 ? path.moveTo(point) : path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

void symbolArrow(QPainter& painter, const QRectF& box, bool up) {
    const double x = box.center().x();
    const double top = box.top() + box.height() * 0.1;
    const double bottom = box.bottom() - box.height() * 0.1;
    const double wing = box.width() * 0.32;
    painter.drawLine(QPointF(x, top), QPointF(x, bottom));
    const double tip = up ? top : bottom;
    const double back = up ? tip + wing : tip - wing;
    painter.drawLine(QPointF(x, tip), QPointF(x - wing, back));
    painter.drawLine(QPointF(x, tip), QPointF(x + wing, back));
}

} // namespace

void Symbols::paint(QPainter& painter, const QString& name, const QRectF& box, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, std::max(1.0, box.width() / 11.0));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QRectF inner = box.adjusted(pen.widthF() / 2, pen.widthF() / 2, -pen.widthF() / 2, -pen.widthF() / 2);
    if (name == QLatin1String("info.circle")) {
        painter.drawEllipse(inner);
        const double x = box.center().x();
        painter.drawLine(QPointF(x, box.top() + box.height() * 0.45), QPointF(x, box.bottom() - box.height() * 0.25));
        painter.setBrush(color);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(x, box.top() + box.height() * 0.3), pen.widthF() * 0.7, pen.widthF() * 0.7);
    } else if (name == QLatin1String("star.fill") || name == QLatin1String("star")) {
        if (name == QLatin1String("star.fill")) {
            painter.setBrush(color);
            painter.setPen(Qt::NoPen);
        }
        painter.drawPath(symbolStar(inner));
    } else if (name == QLatin1String("arrow.up") || name == QLatin1String("arrow.down")) {
        symbolArrow(painter, box, name == QLatin1String("arrow.up"));
    } else if (name == QLatin1String("clock.arrow.circlepath")) {
        painter.drawArc(inner, 100 * 16, 300 * 16);
        const QPointF centre = box.center();
        painter.drawLine(centre, QPointF(centre.x(), box.top() + box.height() * 0.3));
        painter.drawLine(centre, QPointF(centre.x() + box.width() * 0.2, centre.y()));
    } else if (name == QLatin1String("square.grid.2x2")) {
        const double gap = box.width() * 0.14;
        const double side = (inner.width() - gap) / 2;
        for (int i = 0; i < 4; ++i)
            painter.drawRoundedRect(QRectF(inner.left() + (i % 2) * (side + gap), inner.top() + (i / 2) * (side + gap),
                                           side, side),
                                    1.5, 1.5);
    } else if (name == QLatin1String("square.stack")) {
        painter.drawRoundedRect(inner.adjusted(0, inner.height() * 0.25, -inner.width() * 0.25, 0), 2, 2);
        painter.drawRoundedRect(inner.adjusted(inner.width() * 0.25, 0, 0, -inner.height() * 0.25), 2, 2);
    } else if (name == QLatin1String("exclamationmark.triangle.fill")) {
        QPainterPath triangle;
        triangle.moveTo(box.center().x(), box.top());
        triangle.lineTo(box.right(), box.bottom());
        triangle.lineTo(box.left(), box.bottom());
        triangle.closeSubpath();
        painter.fillPath(triangle, color);
        QPen mark(Qt::white, pen.widthF() * 1.2);
        mark.setCapStyle(Qt::RoundCap);
        painter.setPen(mark);
        const double x = box.center().x();
        painter.drawLine(QPointF(x, box.top() + box.height() * 0.38), QPointF(x, box.top() + box.height() * 0.68));
        painter.drawPoint(QPointF(x, box.top() + box.height() * 0.84));
    } else {
        // "sparkles" and anything else: a four-pointed spark.
        QPainterPath spark;
        const QPointF c = box.center();
        const double r = inner.width() / 2;
        spark.moveTo(c.x(), c.y() - r);
        spark.quadTo(c, QPointF(c.x() + r, c.y()));
        spark.quadTo(c, QPointF(c.x(), c.y() + r));
        spark.quadTo(c, QPointF(c.x() - r, c.y()));
        spark.quadTo(c, QPointF(c.x(), c.y() - r));
        painter.fillPath(spark, color);
    }
    painter.restore();
}

SymbolView::SymbolView(QString name, ColorToken color, int size, QWidget* parent)
    : QWidget(parent), name_(std::move(name)), color_(color) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void SymbolView::setName(const QString& name) {
    name_ = name;
    update();
}

void SymbolView::setColorToken(ColorToken color) {
    color_ = color;
    update();
}

void SymbolView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Symbols::paint(painter, name_, QRectF(rect()).adjusted(1, 1, -1, -1), Theme::color(color_));
}

} // namespace lumo
