/*
 * Draws a capsule button from one number, shade_, which runs from 0 (outline only) to 1 (filled).
 * setOn records the new state at once and hands shade_ to Motion::moveTo, whose steps come back
 * through setShade and ask for a repaint. While the spring moves, isOn is therefore ahead of what
 * is drawn. A change of theme needs only a repaint, since paintEvent looks its colours up afresh.
 */
#include "app/ui/components/PresetPill.h"

#include "app/ui/components/Accessibility.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/Outline.h"
#include "app/ui/components/Theme.h"

#include <QPainter>
#include <QVariantAnimation>
#include <algorithm>

namespace lumo {

PresetPill::PresetPill(const QString& title, bool on, QWidget* parent)
    : QAbstractButton(parent), on_(on), shade_(on ? 1 : 0) {
    setText(title);
    setFont(Theme::font(TextStyle::callout, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(title);
    Accessibility::setSelected(*this, on); // a pill that is on is the current choice
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void PresetPill::setOn(bool on, bool animated) {
    if (on == on_) return;
    on_ = on;
    Accessibility::setSelected(*this, on);
    Motion::moveTo(this, turn_, animated && isVisible(), Motion::springy(), shade_, on ? 1.0 : 0.0,
                   [this](double shade) { setShade(shade); });
}

void PresetPill::setShade(double shade) {
    shade_ = shade;
    update();
}


// Leaves 11 pixels at either side and 4 above and below: a title 60 wide and 16 high gives 82 by
// 24.
QSize PresetPill::sizeHint() const {
    return {fontMetrics().horizontalAdvance(text()) + 22, fontMetrics().height() + 8};
}

void PresetPill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Between off and on (while the spring moves) the fill comes in as the outline goes.
    const double shade = std::clamp(shade_, 0.0, 1.0);
    QColor fill = Theme::color(ColorToken::text);
    // setAlphaF takes 0 to 1 only, so it gets the clamped shade and not shade_ itself.
    fill.setAlphaF(static_cast<float>(shade));
    QColor outline = Theme::color(ColorToken::border);
    outline.setAlphaF(static_cast<float>(outline.alphaF() * (1 - shade)));
    paintOutline(painter, QRectF(rect()), height() / 2.0, {.fill = fill, .edge = outline});
    const QColor offText = Theme::color(underMouse() ? ColorToken::text : ColorToken::secondaryText);
    painter.setPen(Theme::blend(offText, Theme::color(ColorToken::surface), shade));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

} // namespace lumo
