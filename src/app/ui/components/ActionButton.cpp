#include "app/ui/components/ActionButton.h"

#include "app/ui/components/Theme.h"

#include <QPainter>

namespace lumo {

namespace {

constexpr int actionButtonRadius = 6;
constexpr int actionButtonHeight = 26;
constexpr int actionButtonPadding = 12;

} // namespace

ActionButton::ActionButton(const QString& text, Style style, QWidget* parent)
    : QPushButton(text, parent), style_(style) {
    setFont(Theme::font(TextStyle::body, style == Style::link ? QFont::Normal : QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

QSize ActionButton::sizeHint() const {
    const int textWidth = fontMetrics().horizontalAdvance(text());
    if (style_ == Style::link) return {textWidth + 2, fontMetrics().height() + 2};
    return {textWidth + 2 * actionButtonPadding, actionButtonHeight};
}

void ActionButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    const bool hovered = enabled && underMouse();
    const bool pressed = isDown();
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor textColor;
    switch (style_) {
    case Style::prominent: {
        QColor fill = Theme::color(enabled ? ColorToken::accentStrong : ColorToken::border);
        if (pressed)
            fill.setAlphaF(0.8f);
        else if (hovered)
            fill.setAlphaF(0.9f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(box, actionButtonRadius, actionButtonRadius);
        // The surface colour reads on the accent in both appearances.
        textColor = Theme::color(enabled ? ColorToken::surface : ColorToken::faintText);
        break;
    }
    case Style::bordered: {
        const ColorToken fill = pressed   ? ColorToken::border
                                : hovered ? ColorToken::subtleFill
                                          : ColorToken::surface;
        painter.setPen(QPen(Theme::color(hasFocus() ? ColorToken::accentStrong : ColorToken::border), 1));
        painter.setBrush(Theme::color(fill));
        painter.drawRoundedRect(box, actionButtonRadius, actionButtonRadius);
        textColor = Theme::color(enabled ? ColorToken::text : ColorToken::faintText);
        break;
    }
    case Style::link:
        textColor = Theme::color(enabled ? ColorToken::accentStrong : ColorToken::faintText);
        if (pressed) textColor.setAlphaF(0.7f);
        break;
    }
    QFont shown = font();
    shown.setUnderline(style_ == Style::link && hovered);
    painter.setFont(shown);
    painter.setPen(textColor);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    if (style_ == Style::prominent && hasFocus()) {
        painter.setPen(QPen(Theme::color(ColorToken::accentFill), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), actionButtonRadius - 1,
                                actionButtonRadius - 1);
    }
}

LinkButton::LinkButton(const QString& text, QWidget* parent)
    : LinkButton(text, Theme::font(TextStyle::caption), parent) {}

LinkButton::LinkButton(const QString& text, const QFont& font, QWidget* parent)
    : ActionButton(text, Style::link, parent) {
    setFont(font);
    setAutoDefault(false);
}

} // namespace lumo
