/*
 * Keeps painted tile frames as pixmaps and texts as laid-out QStaticText, so repeated paints of a
 * grid reuse them. Frames are keyed by size and look, not position, so like tiles share one
 * pixmap, and a change of colour or font simply leads to another entry. Measuring and drawing both
 * go through laidOut(), so a measured text is ready to draw.
 */
#include "app/ui/review/GridPaintCache.h"

#include "app/ui/components/Outline.h"

#include <QPainter>
#include <QPainterPath>

namespace lumo {

namespace {

// Enough for every frame and text of the largest grid in both appearances; past it the cache starts over.
constexpr qsizetype gridCachedFrames = 128;
constexpr qsizetype gridCachedTexts = 8000;

} // namespace

void GridPaintCache::drawFrame(QPainter& painter, const QRect& frame, const QColor& fill, const QPen& pen) {
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Holds whether the pen is dashed but not its pattern, so dashed pens of equal colour and
    // width must share one pattern. The ratio is included so that screens of different density get
    // their own pixmaps.
    const QString key = QStringLiteral("%1x%2 %3 %4 %5 %6 %7")
                            .arg(frame.width())
                            .arg(frame.height())
                            .arg(fill.rgba())
                            .arg(pen.color().rgba())
                            .arg(pen.widthF())
                            .arg(pen.style() == Qt::CustomDashLine ? 1 : 0)
                            .arg(ratio);
    auto found = frames_.find(key);
    if (found == frames_.end()) {
        if (frames_.size() >= gridCachedFrames) frames_.clear();
        // Sized in device pixels and rounded up so no edge is lost: a frame 139 wide at ratio 1.5
        // needs 208.5, so 209.
        QPixmap pixmap(QSize(qCeil(frame.width() * ratio), qCeil(frame.height() * ratio)));
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter frameMaker(&pixmap);
        paintOutline(frameMaker, QRectF(0, 0, frame.width(), frame.height()), 8,
                     {.fill = fill,
                      .edge = pen.color(),
                      .width = pen.widthF(),
                      .dashes = pen.style() == Qt::CustomDashLine ? pen.dashPattern() : QList<qreal>{}});
        // Ended before the pixmap is stored, since copying one that is still being painted on
        // duplicates its pixels instead of sharing them.
        frameMaker.end();
        found = frames_.insert(key, pixmap);
    }
    painter.drawPixmap(frame.topLeft(), *found);
}

// The reference points into the cache, where a later call may clear it, so callers use it at once.
QStaticText& GridPaintCache::laidOut(const QString& text, const QFont& font) {
    const QString key = font.key() + QLatin1Char('\n') + text;
    auto found = texts_.find(key);
    if (found == texts_.end()) {
        if (texts_.size() >= gridCachedTexts) texts_.clear();
        QStaticText laid(text);
        // Plain text keeps characters such as < from being read as markup.
        laid.setTextFormat(Qt::PlainText);
        laid.setPerformanceHint(QStaticText::AggressiveCaching);
        // Lays the text out in this font, so that size() measures it and not the default font.
        laid.prepare(QTransform(), font);
        found = texts_.insert(key, laid);
    }
    return *found;
}

double GridPaintCache::textWidth(const QString& text, const QFont& font) {
    return laidOut(text, font).size().width();
}

void GridPaintCache::drawText(QPainter& painter, const QRectF& box, const QString& text, const QFont& font,
                              Qt::Alignment alignment) {
    QStaticText& laid = laidOut(text, font);
    const QSizeF size = laid.size();
    // Only right and bottom are looked at; anything else means left and vertically centred. In a
    // box from 10 to 30, text 14 high starts at 13 centred, or at 16 at the bottom.
    const double left = alignment & Qt::AlignRight ? box.right() - size.width() : box.left();
    // drawStaticText() uses the painter's font and would lay the cached text out again if it
    // differed.
    painter.setFont(font);
    const double top = alignment & Qt::AlignBottom ? box.bottom() - size.height()
                                                   : box.top() + (box.height() - size.height()) / 2;
    painter.drawStaticText(QPointF(left, top), laid);
}

} // namespace lumo
