/*
 * Draws the button by hand rather than through the platform style. The setters only store state
 * and ask for a repaint. paintEvent then picks colours from the theme, by style and by the
 * enabled, hover, pressed and focus state, and lays out symbol and text. sizeHint and paintEvent
 * measure with the same font and gap, so a change to one layout has to be made in the other too.
 */
#include "app/ui/components/ActionButton.h"

#include "app/ui/components/Symbols.h"
#include "app/ui/components/Theme.h"

#include <QPainter>

namespace lumo {

namespace {

constexpr int actionButtonRadius = 6;
constexpr int actionButtonHeight = 26;
constexpr int actionButtonPadding = 12;
constexpr int actionButtonSymbolGap = 5;

} // namespace

ActionButton::ActionButton(const QString& text, Style style, QWidget* parent)
    : QPushButton(text, parent), style_(style) {
    setFont(Theme::font(TextStyle::body, style == Style::link ? QFont::Normal : QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    // Has Qt repaint on enter and leave, which paintEvent needs because it asks underMouse() only
    // while painting.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Colours are looked up at paint time, so a repaint is enough to follow a change of
    // appearance.
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void ActionButton::setSymbol(const QString& name) {
    if (symbol_ == name) return;
    symbol_ = name;
    // The symbol takes part in sizeHint, so the layout has to ask for the size again;
    // setDestructive changes only colours and needs no more than a repaint.
    updateGeometry();
    update();
}

void ActionButton::setDestructive(bool destructive) {
    destructive_ = destructive;
    update();
}

// A square as tall as the font's ascent, so the symbol grows with the text; 0 without a symbol.
int ActionButton::symbolSize() const {
    return symbol_.isEmpty() ? 0 : fontMetrics().ascent();
}

// With text 60 px wide and a symbol of 11, a bordered button asks for 60 + 11 + 5 + 2 * 12 = 100
// by 26. A link has no box and adds just 2 px each way.
QSize ActionButton::sizeHint() const {
    int textWidth = fontMetrics().horizontalAdvance(text());
    if (!symbol_.isEmpty()) textWidth += symbolSize() + actionButtonSymbolGap;
    if (style_ == Style::link) return {textWidth + 2, fontMetrics().height() + 2};
    return {textWidth + 2 * actionButtonPadding, actionButtonHeight};
}

void ActionButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    const bool hovered = enabled && underMouse();
    const bool pressed = isDown();
    // Half a pixel in on each side, so the 1 px border is centred on pixel centres and stays sharp
    // and inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const ColorToken ink = destructive_ ? ColorToken::badText : ColorToken::accentStrong;
    QColor textColor;
    switch (style_) {
    case Style::prominent: {
        QColor fill = Theme::color(enabled ? (destructive_ ? ColorToken::bad : ColorToken::accentStrong)
                                           : ColorToken::border);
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
        textColor = Theme::color(enabled ? (destructive_ ? ColorToken::badText : ColorToken::text)
                                         : ColorToken::faintText);
        break;
    }
    case Style::link:
        textColor = Theme::color(enabled ? ink : ColorToken::faintText);
        if (pressed) textColor.setAlphaF(0.7f);
        break;
    }
    QFont shown = font();
    // The underline comes and goes with hover on a copy of the font, so the widget's own font and
    // measurements stay as they are.
    shown.setUnderline(style_ == Style::link && hovered);
    painter.setFont(shown);
    painter.setPen(textColor);
    QRect textBox = rect();
    if (!symbol_.isEmpty()) {
        // The symbol and the text centred together.
        const int size = symbolSize();
        const int width = size + actionButtonSymbolGap + fontMetrics().horizontalAdvance(text());
        // In a button 100 wide with an 11 px symbol and 60 px of text, the pair is 76 wide, the
        // symbol starts at 12 and the text at 12 + 11 + 5 = 28.
        const int left = (rect().width() - width) / 2;
        Symbols::paint(painter, symbol_, QRectF(left, (rect().height() - size) / 2.0, size, size), textColor);
        textBox.setLeft(left + size + actionButtonSymbolGap);
        painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    } else {
        painter.drawText(textBox, Qt::AlignCenter | Qt::TextSingleLine, text());
    }
    if (style_ == Style::prominent && hasFocus()) {
        painter.setPen(QPen(Theme::color(ColorToken::accentFill), 2));
        painter.setBrush(Qt::NoBrush);
        // The 2 px pen runs from 0.5 to 2.5 px inside the edge, so the ring lies within the fill;
        // the radius is one less to follow its corner.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), actionButtonRadius - 1,
                                actionButtonRadius - 1);
    }
}

LinkButton::LinkButton(const QString& text, QWidget* parent)
    : LinkButton(text, Theme::font(TextStyle::body), parent) {}

LinkButton::LinkButton(const QString& text, const QFont& font, QWidget* parent)
    : ActionButton(text, Style::link, parent) {
    // Replaces the body font set by the base constructor, so it must come after it.
    setFont(font);
    // Inside a dialog a push button is otherwise auto-default, and Return could press a focused
    // link instead of the dialog's default button.
    setAutoDefault(false);
}

} // namespace lumo
