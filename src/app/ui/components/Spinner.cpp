/*
 * Animates a ring of spokes by moving one number, `phase_`, which `paintEvent` turns into the
 * brightness of each spoke. The animation lives only while the widget is shown: `showEvent`
 * creates it and `hideEvent` stops and forgets it, so a hidden spinner costs no timer.
 */
#include "app/ui/components/Spinner.h"

#include "app/ui/components/Motion.h"
#include "app/ui/components/Theme.h"

#include <QPainter>
#include <QVariantAnimation>
#include <cmath>
#include <numbers>

namespace lumo {

namespace {

constexpr int spinnerSpokes = 8;
constexpr int spinnerPeriod = 1000;

} // namespace

Spinner::Spinner(int size, QWidget* parent) : QWidget(parent) {
    setFixedSize(size, size);
    setAccessibleName(QStringLiteral("In progress"));
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

bool Spinner::turning() const {
    return turn_ && turn_->state() == QAbstractAnimation::Running;
}

void Spinner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (Motion::held() || turn_) return;
    turn_ = new QVariantAnimation(this);
    turn_->setStartValue(0);
    // The run ends on 8, which the modulo below turns into 0, so the loop closes without a jump;
    // each phase lasts 125 ms.
    turn_->setEndValue(spinnerSpokes);
    turn_->setDuration(spinnerPeriod);
    turn_->setLoopCount(-1);
    connect(turn_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const int phase = value.toInt() % spinnerSpokes;
        // The animation ticks more often than the phase changes, so equal phases are dropped to
        // save repaints.
        if (phase == phase_) return;
        phase_ = phase;
        update();
    });
    turn_->start(QAbstractAnimation::DeleteWhenStopped);
}

void Spinner::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (turn_) turn_->stop();
    // The stopped animation is deleted later, from the event loop; without this reset, a quick new
    // show would find it and start nothing.
    turn_ = nullptr;
}

void Spinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    const QPointF centre(width() / 2.0, height() / 2.0);
    QColor spoke = Theme::color(ColorToken::secondaryText);
    for (int i = 0; i < spinnerSpokes; ++i) {
        // The brightest spoke leads; the ones behind it fade.
        const int behind = (phase_ - i + spinnerSpokes) % spinnerSpokes;
        // Alpha falls from 1.0 at the leading spoke to 0.25 at the one 7 behind.
        spoke.setAlphaF(static_cast<float>(1.0 - 0.75 * behind / (spinnerSpokes - 1)));
        painter.setPen(QPen(spoke, side / 9, Qt::SolidLine, Qt::RoundCap));
        // The quarter turn back puts spoke 0 at the top; y grows downward, so the spokes count
        // clockwise.
        const double angle = 2 * std::numbers::pi * i / spinnerSpokes - std::numbers::pi / 2;
        const QPointF direction(std::cos(angle), std::sin(angle));
        painter.drawLine(centre + direction * side * 0.24, centre + direction * side * 0.44);
    }
}

} // namespace lumo
