#include "app/ui/components/Motion.h"

#include <QVariantAnimation>
#include <cmath>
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

bool& motionHeld() {
    static bool held = false;
    return held;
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
    animation->setDuration(curve.duration);
    animation->setEasingCurve(curve.easing);
    animation->setStartValue(from);
    animation->setEndValue(to);
    QObject::connect(animation, &QVariantAnimation::valueChanged, owner, std::move(step));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    if (motionHeld()) animation->pause();
    return animation;
}

void Motion::setHeld(bool held) {
    motionHeld() = held;
}

bool Motion::held() {
    return motionHeld();
}

} // namespace lumo
