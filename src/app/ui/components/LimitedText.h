#pragma once

#include <QString>

class QFont;
class QPainter;
class QRect;

namespace lumo {

// A text wrapped at word boundaries into at most a number of lines, the last one cut with "…" when
// the text goes on: for painted rows, which size themselves by the lines they paint.
struct LimitedText {
    LimitedText() = delete;
    // The lines the text takes at `width` in `font`: at least 1, at most `maxLines`.
    static int lineCount(const QString& text, const QFont& font, int width, int maxLines);
    // Paints from the box's top left in the painter's font and pen.
    static void paint(QPainter& painter, const QRect& box, const QString& text, int maxLines);
};

} // namespace lumo
