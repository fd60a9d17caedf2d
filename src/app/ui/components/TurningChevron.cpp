/*
 * Draws a symbol rotated about the widget's centre and turns it between two angles. A change of
 * state goes through setOpen, which either starts a run from the present angle or jumps; both ways
 * end in setAngle, which stores the angle and schedules the repaint that reads it.
 */
#include "app/ui/components/TurningChevron.h"

#include "app/ui/components/Accessibility.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/components/Theme.h"

#include <QPainter>
#include <QVariantAnimation>

namespace lumo {

TurningChevron::TurningChevron(int size, ColorToken color, QWidget* parent)
    : TurningChevron(size, color, QFont::Normal, parent) {}

TurningChevron::TurningChevron(int size, ColorToken color, QFont::Weight weight, QWidget* parent)
    : QWidget(parent), color_(color), weight_(weight) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    Accessibility::makeDecorative(*this);
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void TurningChevron::setSymbol(const QString& name) {
    symbol_ = name;
    update();
}

void TurningChevron::setAngles(double closed, double open) {
    closedAngle_ = closed;
    openAngle_ = open;
    // Re-applies the present state without a turn, so new angles show at once: setAngles(0, 180)
    // while open puts the symbol at 180.
    setOpen(open_, false);
}

void TurningChevron::setCurve(const MotionCurve& curve) {
    curve_ = curve;
}

void TurningChevron::setOpen(bool open, bool animated) {
    open_ = open;
    const double target = open ? openAngle_ : closedAngle_;
    // A run still going must end first, or its callback would keep writing angle_ against the new
    // target.
    if (turning_) turning_->stop();
    if (!animated || !isVisible()) {
        setAngle(target);
        return;
    }
    turning_ = Motion::run(this, curve_, angle_, target,
                           [this](const QVariant& value) { setAngle(value.toDouble()); });
}

void TurningChevron::setAngle(double angle) {
    angle_ = angle;
    update();
}

void TurningChevron::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The origin moves to the centre before rotating, so the symbol turns in place; at size 12 its
    // rectangle runs from -6 to 6.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(angle_);
    Symbols::paint(painter, symbol_, QRectF(-width() / 2.0, -height() / 2.0, width(), height()),
                   Theme::color(color_), weight_);
}

} // namespace lumo
