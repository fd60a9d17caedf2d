#include "app/ui/components/Motion.h"

#include "app/ui/components/DesktopMotion.h"

#include <QGraphicsEffect>
#include <QPainter>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <algorithm>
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

// Draws its widget fainter, and lower while it rises in, without moving it in its layout. One per
// widget: a later reveal or fade-out stops the animation moving it and carries on from where it is.
class MotionFade : public QGraphicsEffect {
public:
    explicit MotionFade(QObject* parent) : QGraphicsEffect(parent) {}
    double opacity() const { return opacity_; }
    void set(double opacity, double drop) {
        opacity_ = opacity;
        drop_ = drop;
        update();
    }
    void takeOver(QVariantAnimation* animation) {
        if (animation_) {
            // Stopped, it could still be moved by hand; it no longer touches the fade.
            QObject::disconnect(animation_, nullptr, nullptr, nullptr);
            animation_->stop();
        }
        animation_ = animation;
    }

protected:
    void draw(QPainter* painter) override {
        painter->save();
        painter->setOpacity(painter->opacity() * std::clamp(opacity_, 0.0, 1.0));
        painter->translate(0, drop_);
        drawSource(painter);
        painter->restore();
    }

private:
    double opacity_ = 0;
    double drop_ = 0;
    QPointer<QVariantAnimation> animation_;
};

// The widget's fade with its running animation stopped; a new one, fully faded, when it has none.
MotionFade& motionFadeOf(QWidget& widget) {
    if (auto* fade = dynamic_cast<MotionFade*>(widget.graphicsEffect())) {
        fade->takeOver(nullptr);
        return *fade;
    }
    auto* fade = new MotionFade(&widget);
    widget.setGraphicsEffect(fade);
    return *fade;
}

// Starts the animation that moves `fade`, ending with `done` on the widget when it runs to its end.
QVariantAnimation* motionMoveFade(QWidget& widget, MotionFade& fade, const MotionCurve& curve, double from,
                                  double to, std::function<void(MotionFade&, double)> step,
                                  std::function<void(QWidget&)> done) {
    QPointer<MotionFade> moved(&fade);
    QVariantAnimation* animation =
        Motion::run(&widget, curve, from, to, [moved, step = std::move(step)](const QVariant& value) {
            if (moved) step(*moved, value.toDouble());
        });
    fade.takeOver(animation);
    QPointer<QWidget> target(&widget);
    // A stopped animation never finishes, so only the one moving the fade last ends it.
    QObject::connect(animation, &QAbstractAnimation::finished, &widget,
                     [target, moved, done = std::move(done)] {
                         if (!target) return;
                         // Effects cost every later paint; the widget goes back to plain drawing.
                         if (moved && target->graphicsEffect() == moved) target->setGraphicsEffect(nullptr);
                         done(*target);
                     });
    return animation;
}

bool& motionHeld() {
    static bool held = false;
    return held;
}

bool motionReduced() {
    return DesktopMotion::shared().reduced();
}

// Each half of a pulse (down, then back) eases in and out on its own.
qreal motionPulseEasing(qreal progress) {
    static const QEasingCurve inOut = [] {
        QEasingCurve curve(QEasingCurve::BezierSpline);
        curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
        return curve;
    }();
    return progress < 0.5 ? inOut.valueForProgress(2 * progress) / 2
                          : 0.5 + inOut.valueForProgress(2 * progress - 1) / 2;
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

void Motion::moveTo(QObject* owner, QPointer<QVariantAnimation>& running, bool animated, const MotionCurve& curve,
                    double from, double to, const std::function<void(double)>& step) {
    delete running;
    if (!animated) {
        step(to);
        return;
    }
    running = run(owner, curve, from, to, [step](const QVariant& value) { step(value.toDouble()); });
}

QVariantAnimation* Motion::run(QObject* owner, const MotionCurve& curve, const QVariant& from,
                               const QVariant& to, std::function<void(const QVariant&)> step) {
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

QVariantAnimation* Motion::reveal(QWidget& widget, const MotionCurve& curve) {
    MotionFade& fade = motionFadeOf(widget);
    return motionMoveFade(
        widget, fade, curve, fade.opacity(), 1.0,
        [](MotionFade& moved, double progress) { moved.set(progress, 6 * (1 - progress)); }, [](QWidget&) {});
}

QVariantAnimation* Motion::fadeIn(QWidget& widget, const MotionCurve& curve) {
    MotionFade& fade = motionFadeOf(widget);
    return motionMoveFade(
        widget, fade, curve, fade.opacity(), 1.0,
        [](MotionFade& moved, double opacity) { moved.set(opacity, 0); }, [](QWidget&) {});
}

QVariantAnimation* Motion::fadeOut(QWidget& widget, const MotionCurve& curve) {
    if (motionReduced() || !widget.isVisible()) {
        if (auto* fade = dynamic_cast<MotionFade*>(widget.graphicsEffect())) {
            fade->takeOver(nullptr);
            widget.setGraphicsEffect(nullptr);
        }
        widget.hide();
        return nullptr;
    }
    const bool fresh = !dynamic_cast<MotionFade*>(widget.graphicsEffect());
    MotionFade& fade = motionFadeOf(widget);
    if (fresh) fade.set(1, 0);
    return motionMoveFade(
        widget, fade, curve, fade.opacity(), 0.0,
        [](MotionFade& moved, double opacity) { moved.set(opacity, 0); },
        [](QWidget& faded) { faded.hide(); });
}

QVariantAnimation* Motion::pulse(QObject* owner, int period, double low,
                                 std::function<void(const QVariant&)> step) {
    if (motionReduced()) {
        step(low);
        return nullptr;
    }
    auto* animation = new QVariantAnimation(owner);
    animation->setDuration(period);
    animation->setKeyValueAt(0, 1.0);
    animation->setKeyValueAt(0.5, low);
    animation->setKeyValueAt(1, 1.0);
    QEasingCurve easing;
    easing.setCustomType(motionPulseEasing);
    animation->setEasingCurve(easing);
    animation->setLoopCount(-1);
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

void Motion::setReduced(bool reduced) {
    DesktopMotion::shared().setOverride(reduced);
}

bool Motion::reduced() {
    return motionReduced();
}

} // namespace lumo
