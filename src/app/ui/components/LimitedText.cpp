/*
 * Counts the lines a wrapped text needs and paints such a text line by line, both up to the same
 * maximum.
 */
#include "app/ui/components/LimitedText.h"

#include "app/ui/components/TextCut.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

namespace lumo {

namespace {

// A word wider than the line is broken inside the word instead of running past the edge.
QTextOption limitedTextWrapping() {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

} // namespace

int LimitedText::lineCount(const QString& text, const QFont& font, int width, int maxLines) {
    QTextLayout layout(text, font);
    layout.setTextOption(limitedTextWrapping());
    layout.beginLayout();
    int lines = 0;
    // The limit ends the loop early, so a long text is not laid out beyond the lines that count.
    for (QTextLine line = layout.createLine(); line.isValid() && lines < maxLines;
         line = layout.createLine()) {
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    // An empty text still takes up one line, so a row never loses its height.
    return std::max(1, lines);
}

void LimitedText::paint(QPainter& painter, const QRect& box, const QString& text, int maxLines) {
    const QFontMetrics metrics(painter.font());
    int top = box.top();
    for (const QString& line : TextCut::of(text, painter.font(), box.width(), maxLines).lines()) {
        // Text is drawn from its baseline, which lies one ascent below the line's top.
        painter.drawText(QPoint(box.x(), top + metrics.ascent()), line);
        top += metrics.lineSpacing();
    }
}

} // namespace lumo
