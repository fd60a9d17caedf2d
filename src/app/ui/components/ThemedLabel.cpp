#include "app/ui/components/ThemedLabel.h"

#include <QPainter>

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

QSize ThemedLabel::minimumSizeHint() const {
    if (!elided_) return QLabel::minimumSizeHint();
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) + 4, QLabel::minimumSizeHint().height()};
}

int ThemedLabel::heightForWidth(int width) const {
    if (width <= 0) return QLabel::heightForWidth(width);
    Measured now{text(),   font(),       contentsMargins(), margin(),
                 indent(), frameWidth(), minimumWidth(),    wordWrap()};
    if (!(now == measured_)) {
        measured_ = std::move(now);
        heights_.fill({0, 0});
    }
    for (const auto& [known, height] : heights_)
        if (known == width) return height;
    const int height = QLabel::heightForWidth(width);
    heights_[nextHeight_] = {width, height};
    nextHeight_ = (nextHeight_ + 1) % heights_.size();
    return height;
}

void ThemedLabel::paintEvent(QPaintEvent* event) {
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
