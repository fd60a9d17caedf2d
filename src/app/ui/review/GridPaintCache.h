#pragma once

#include <QHash>
#include <QPixmap>
#include <QStaticText>
#include <QString>

class QColor;
class QFont;
class QPainter;
class QPen;
class QRect;
class QRectF;

namespace lumo {

// What the country grid reuses from one paint to the next: each distinct tile frame as a pixmap and
// each text in each font laid out once, so repainting every tile on a metric switch neither fills an
// antialiased path nor lays out a text again.
class GridPaintCache {
public:
    // A rounded frame of radius 8: the fill, then the pen inside its edge.
    void drawFrame(QPainter& painter, const QRect& frame, const QColor& fill, const QPen& pen);
    // `text` in the painter's pen at the leading or trailing edge of `box`, centred vertically unless
    // asked to sit at its bottom.
    void drawText(QPainter& painter, const QRectF& box, const QString& text, const QFont& font,
                  Qt::Alignment alignment);
    double textWidth(const QString& text, const QFont& font);

private:
    QStaticText& laidOut(const QString& text, const QFont& font);

    QHash<QString, QPixmap> frames_;
    QHash<QString, QStaticText> texts_;
};

} // namespace lumo
