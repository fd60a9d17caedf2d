#include "app/ui/components/ThemedLabel.h"

#include <QPainter>
#include <QTextLayout>

namespace lumo {

ThemedLabel::ThemedLabel(const QString& text, ColorToken color, QWidget* parent)
    : QLabel(parent), color_(color) {
    // Labels show stored and agent-written text, which must never be read as markup.
    setTextFormat(Qt::PlainText);
    setText(text);
    applyColor();
    connect(&Appearance::shared(), &Appearance::changed, this, &ThemedLabel::applyColor);
}

ThemedLabel::ThemedLabel(const QString& text, ColorToken color, const QFont& font, QWidget* parent)
    : ThemedLabel(text, color, parent) {
    setFont(font);
}

void ThemedLabel::setColorToken(ColorToken color) {
    if (color == color_) return;
    color_ = color;
    applyColor();
}

void ThemedLabel::applyColor() {
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, Theme::color(color_));
    colors.setColor(QPalette::Text, Theme::color(color_));
    setPalette(colors);
}

void ThemedLabel::setElided(bool elided) {
    elided_ = elided;
    setWordWrap(false);
    updateGeometry();
}

void ThemedLabel::setLineLimit(int lines) {
    lineLimit_ = lines;
    setWordWrap(true);
    updateGeometry();
}

int ThemedLabel::heightForWidth(int width) const {
    const int natural = QLabel::heightForWidth(width);
    if (lineLimit_ <= 0) return natural;
    const QMargins margins = contentsMargins();
    return std::min(natural, lineLimit_ * fontMetrics().lineSpacing() + margins.top() + margins.bottom());
}

QSize ThemedLabel::sizeHint() const {
    QSize size = QLabel::sizeHint();
    if (lineLimit_ > 0) size.setHeight(std::min(size.height(), heightForWidth(size.width())));
    return size;
}

QStringList ThemedLabel::limitedLines(int width) const {
    QTextLayout layout(text(), font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() == lineLimit_ - 1) {
            // The last line allowed takes the rest of the text, cut to fit.
            lines << fontMetrics().elidedText(text().mid(line.textStart()).simplified(), Qt::ElideRight,
                                              width);
            break;
        }
        lines << text().mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

QSize ThemedLabel::minimumSizeHint() const {
    if (!elided_) return QLabel::minimumSizeHint();
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) + 4, QLabel::minimumSizeHint().height()};
}

void ThemedLabel::paintEvent(QPaintEvent* event) {
    if (lineLimit_ > 0 && QLabel::heightForWidth(width()) > heightForWidth(width())) {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(font());
        QRect line = contentsRect();
        line.setHeight(fontMetrics().lineSpacing());
        for (const QString& text : limitedLines(contentsRect().width())) {
            painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
            line.translate(0, fontMetrics().lineSpacing());
        }
        return;
    }
    if (!elided_ || fontMetrics().horizontalAdvance(text()) <= contentsRect().width()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    const QString cut = fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
    painter.drawText(contentsRect(), static_cast<int>(alignment()) | Qt::TextSingleLine, cut);
}

} // namespace lumo
