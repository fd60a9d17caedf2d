#include "app/ui/components/LimitedText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

namespace lumo {

namespace {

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
    for (QTextLine line = layout.createLine(); line.isValid() && lines < maxLines;
         line = layout.createLine()) {
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return std::max(1, lines);
}

void LimitedText::paint(QPainter& painter, const QRect& box, const QString& text, int maxLines) {
    const QFontMetrics metrics(painter.font());
    QTextLayout layout(text, painter.font());
    layout.setTextOption(limitedTextWrapping());
    layout.beginLayout();
    int y = 0;
    for (int shown = 0; shown < maxLines; ++shown) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(box.width());
        const bool last = shown == maxLines - 1;
        const int start = line.textStart();
        if (last && start + line.textLength() < text.size()) {
            const QString rest = text.mid(start).replace(QLatin1Char('\n'), QLatin1Char(' '));
            painter.drawText(QPoint(box.x(), box.y() + y + metrics.ascent()),
                             metrics.elidedText(rest, Qt::ElideRight, box.width()));
            break;
        }
        painter.drawText(QPoint(box.x(), box.y() + y + metrics.ascent()),
                         text.mid(start, line.textLength()).trimmed());
        y += metrics.lineSpacing();
    }
    layout.endLayout();
}

} // namespace lumo
