/*
 * Cuts text to one line of a given width and draws it, leaving the painter's font and pen as they
 * were.
 */
#include "app/ui/table/RowText.h"

#include "app/ui/components/TextCut.h"

#include <QFontMetrics>
#include <QPainter>

namespace lumo {

QString RowText::cut(const QString& text, const QFont& font, int width, Qt::TextElideMode mode) {
    // Most texts fit; they are drawn as they are without laying them out.
    if (!text.contains(QLatin1Char('\n')) && QFontMetrics(font).horizontalAdvance(text) <= width) return text;
    // Text with a line break comes here even when it is narrow.
    return TextCut::of(text, font, width, 1, mode).shown();
}

void RowText::paint(QPainter& painter, const QRect& box, const QString& text, const QFont& font,
                    const QColor& color, Qt::Alignment alignment, Qt::TextElideMode mode) {
    // An alignment that names only a side, such as right, gets the vertical centre added.
    if (!(alignment & Qt::AlignVertical_Mask)) alignment |= Qt::AlignVCenter;
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(box, static_cast<int>(alignment) | Qt::TextSingleLine, cut(text, font, box.width(), mode));
    painter.restore();
}

} // namespace lumo
