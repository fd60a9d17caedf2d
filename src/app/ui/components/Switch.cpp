/*
 * Draws a label and a track at the right edge, with a knob that slides when the user toggles it.
 * `position_` is only what is drawn, while the button's checked state is the real value. A change
 * from code makes the knob jump in checkStateSet, and a click goes through nextCheckState, which
 * animates towards the new state with slideTo.
 */
#include "app/ui/components/Switch.h"

#include "app/ui/components/Motion.h"
#include "app/ui/components/Theme.h"

#include <QPainter>
#include <QVariantAnimation>

namespace lumo {

namespace {

constexpr int switchTrackWidth = 30;
constexpr int switchTrackHeight = 17;
constexpr int switchLabelGap = 8;

// A straight mix per channel: red 0.2 to 0.6 at 0.25 gives 0.3. Alpha is not carried over, so the
// result is opaque.
QColor switchMix(const QColor& from, const QColor& to, double amount) {
    return QColor::fromRgbF(static_cast<float>(from.redF() + (to.redF() - from.redF()) * amount),
                            static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * amount),
                            static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * amount));
}

} // namespace

Switch::Switch(const QString& label, QWidget* parent) : QAbstractButton(parent) {
    setText(label);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFont(Theme::font(TextStyle::body));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

QSize Switch::sizeHint() const {
    // A label 50 wide gives 50 + 8 + 30 = 88; without a label the gap goes too and 30 is left.
    const int labelWidth = text().isEmpty() ? 0 : fontMetrics().horizontalAdvance(text()) + switchLabelGap;
    return {labelWidth + switchTrackWidth, std::max(switchTrackHeight, fontMetrics().height())};
}

void Switch::checkStateSet() {
    // Set from code: the knob jumps there.
    if (slide_) slide_->stop();
    position_ = isChecked() ? 1 : 0;
    update();
}

void Switch::nextCheckState() {
    // A click slides from where the knob is (setChecked below jumps it).
    const double from = position_;
    // The base toggles through setChecked, so checkStateSet stops any running slide and moves
    // `position_` to the new end. Putting the old value back makes the slide start where the knob
    // stood: turned off at 0.4, it goes from 0.4 to 0. Nothing paints in between, as update only
    // schedules.
    QAbstractButton::nextCheckState();
    position_ = from;
    slideTo(isChecked());
}

void Switch::slideTo(bool on) {
    // Two slides must not write `position_` at once. The QPointer clears itself when the animation
    // is deleted, so the check holds for a finished one.
    if (slide_) slide_->stop();
    slide_ = Motion::run(this, Motion::settle(), position_, on ? 1.0 : 0.0, [this](const QVariant& value) {
        position_ = value.toDouble();
        update();
    });
}

void Switch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(width() - switchTrackWidth, (height() - switchTrackHeight) / 2.0, switchTrackWidth,
                       switchTrackHeight);
    // Drawn before the opacity is lowered: a disabled label already has its faint colour and would
    // otherwise be dimmed twice.
    if (!text().isEmpty()) {
        painter.setPen(Theme::color(isEnabled() ? ColorToken::text : ColorToken::faintText));
        painter.drawText(QRectF(0, 0, track.left() - switchLabelGap, height()),
                         Qt::AlignLeft | Qt::AlignVCenter, text());
    }
    painter.setOpacity(isEnabled() ? 1.0 : 0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(
        switchMix(Theme::color(ColorToken::border), Theme::color(ColorToken::accentStrong), position_));
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const double knob = track.height() - 4;
    // The knob is 17 - 4 = 13 across and travels 30 - 4 - 13 = 13, so its left edge goes from 2 to
    // 15 and leaves 2 pixels free at either end.
    const QRectF knobBox(track.left() + 2 + (track.width() - 4 - knob) * position_, track.top() + 2, knob,
                         knob);
    // Light in both appearances: the surface in light, the primary text colour in dark.
    const bool dark = Appearance::shared().isDark();
    painter.setBrush(Theme::color(dark ? ColorToken::text : ColorToken::surface));
    painter.drawEllipse(knobBox);
}

} // namespace lumo
