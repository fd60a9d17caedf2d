#pragma once

#include <QString>
#include <Qt>

class QColor;
class QFont;
class QPainter;
class QRect;

namespace lumo {

// One line of text in a painted row or cell: cut with "…" when it is wider than its box (at the end
// unless told), through the kit's TextCut as every cut text in the window is, and drawn by the
// alignment given (vertically centred unless told).
struct RowText {
    RowText() = delete;
    // The text as it shows in `width` pixels.
    static QString cut(const QString& text, const QFont& font, int width, Qt::TextElideMode mode = Qt::ElideRight);
    static void paint(QPainter& painter, const QRect& box, const QString& text, const QFont& font,
                      const QColor& color, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter,
                      Qt::TextElideMode mode = Qt::ElideRight);
};

} // namespace lumo
