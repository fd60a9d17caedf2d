#include "app/ui/components/Motion.h"

#include <QGraphicsEffect>
#include <QPainter>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace lumo {

namespace {

constexpr double motionSettleSeconds = 0.35;
constexpr double motionSpringySeconds = 0.31;

// x(t) of a spring released from 0 towards 1, with the angular frequency of its response.
double motionSpringAt(double seconds, double response, double damping) {
    const double omega = 2 * std::numbers::pi / response;
    if (damping >= 1) return 1 - (1 + omega * seconds) * std::exp(-omega * seconds);
    const double decay = damping * omega;
    const double damped = omega * std::sqrt(1 - damping * damping);
    return 1 - std::exp(-decay * seconds) *
                   (std::cos(damped * seconds) + decay / damped * std::sin(damped * seconds));
}

qreal motionSettleEasing(qreal progress) {
    return progress >= 1 ? 1 : motionSpringAt(progress * motionSettleSeconds, 0.24, 1.0);
}

qreal motionSpringyEasing(qreal progress) {
    return progress >= 1 ? 1 : motionSpringAt(progress * motionSpringySeconds, 0.22, 0.85);
}

// Draws its widget lower and fainter while it rises in, without moving it in its layout.
class MotionRise : public QGraphicsEffect {
public:
    explicit MotionRise(QObject* parent) : QGraphicsEffect(parent) {}
    void setProgress(double progress) {
        progress_ = progress;
        update();
    }

protected:
    void draw(QPainter* painter) override {
        painter->save();
        painter->setOpacity(painter->opacity() * std::clamp(progress_, 0.0, 1.0));
        painter->translate(0, 6 * (1 - progress_));
        drawSource(painter);
        painter->restore();
    }

private:
    double progress_ = 0;
};

bool& motionHeld() {
    static bool held = false;
    return held;
}

bool& motionReduced() {
    static bool reduced = std::getenv("LUMO_REDUCE_MOTION") != nullptr;
    return reduced;
}

MotionCurve motionSpringCurve(double seconds, QEasingCurve::EasingFunction function) {
    QEasingCurve easing;
    easing.setCustomType(function);
    return {static_cast<int>(std::lround(seconds * 1000)), easing};
}

} // namespace

const MotionCurve& Motion::settle() {
    static const MotionCurve curve = motionSpringCurve(motionSettleSeconds, motionSettleEasing);
    return curve;
}

const MotionCurve& Motion::springy() {
    static const MotionCurve curve = motionSpringCurve(motionSpringySeconds, motionSpringyEasing);
    return curve;
}

MotionCurve Motion::easeOut(int milliseconds) {
    QEasingCurve easing(QEasingCurve::BezierSpline);
    easing.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return {milliseconds, easing};
}

QVariantAnimation* Motion::run(QObject* owner, const MotionCurve& curve, const QVariant& from, const QVariant& to,
                               std::function<void(const QVariant&)> step) {
    auto* animation = new QVariantAnimation(owner);
    // Reduced, it stands at its end at once, yet still ends on a later turn, so callers can connect
    // to its end after this returns.
    animation->setDuration(motionReduced() ? 1 : curve.duration);
    animation->setEasingCurve(curve.easing);
    animation->setStartValue(motionReduced() ? to : from);
    animation->setEndValue(to);
    if (motionReduced()) step(to);
    QObject::connect(animation, &QVariantAnimation::valueChanged, owner, std::move(step));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    if (motionHeld()) animation->pause();
    return animation;
}

QVariantAnimation* Motion::reveal(QWidget& widget) {
    auto* rise = new MotionRise(&widget);
    widget.setGraphicsEffect(rise);
    QPointer<QWidget> target(&widget);
    QVariantAnimation* animation = run(&widget, easeOut(220), 0.0, 1.0, [rise](const QVariant& value) {
        rise->setProgress(value.toDouble());
    });
    // Effects cost every later paint; the risen widget goes back to plain drawing.
    QObject::connect(animation, &QAbstractAnimation::finished, &widget, [target] {
        if (target) target->setGraphicsEffect(nullptr);
    });
    return animation;
}

QVariantAnimation* Motion::expand(QWidget& box, bool open) {
    const int from = box.isVisible() ? box.height() : 0;
    box.setMaximumHeight(from);
    box.setVisible(true);
    const int full = box.hasHeightForWidth() ? box.heightForWidth(box.width()) : box.sizeHint().height();
    QPointer<QWidget> target(&box);
    QVariantAnimation* animation =
        run(&box, springy(), from, open ? full : 0, [target](const QVariant& value) {
            if (target) target->setMaximumHeight(std::max(0, value.toInt()));
        });
    QObject::connect(animation, &QAbstractAnimation::finished, &box, [target, open] {
        if (!target) return;
        target->setMaximumHeight(QWIDGETSIZE_MAX);
        target->setVisible(open);
    });
    return animation;
}

void Motion::setHeld(bool held) {
    motionHeld() = held;
}

bool Motion::held() {
    return motionHeld();
}

void Motion::setReduced(bool reduced) {
    motionReduced() = reduced;
}

bool Motion::reduced() {
    return motionReduced();
}

} // namespace lumo
