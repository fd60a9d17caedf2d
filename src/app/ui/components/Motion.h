#pragma once

#include <QEasingCurve>
#include <QPointer>
#include <QVariant>
#include <functional>

class QObject;
class QWidget;
class QVariantAnimation;

namespace lumo {

// A curve with the time it takes, for QVariantAnimation.
struct MotionCurve {
    int duration;
    QEasingCurve easing;
};

// The window's shared motion values. The springs are solved once as easing curves whose
// duration is the time the spring takes to come within 0.1 % of its target.
struct Motion {
    Motion() = delete;

    // Critically damped spring, response 0.24 s (the smooth or toggle spring): screen and bar
    // changes, switches, new numbers.
    static const MotionCurve& settle();
    // Spring with response 0.22 s and damping fraction 0.85 (the quick or expand spring): the step
    // bar's underline, a changed choice, rows opening and closing.
    static const MotionCurve& springy();
    // The standard ease-out (cubic Bézier 0, 0, 0.58, 1).
    static MotionCurve easeOut(int milliseconds);

    // Starts an animation owned by `owner` from `from` to `to`, calling `step` with each value,
    // and deletes it when it stops. With motion reduced it takes no time.
    // While motion is held, it starts paused at its first frame and moves only when someone sets
    // its time (pictures of a moment, and tests that must not race the clock).
    static QVariantAnimation* run(QObject* owner, const MotionCurve& curve, const QVariant& from,
                                  const QVariant& to, std::function<void(const QVariant&)> step);
    // Moves a look from `from` to `to` along `curve`, calling `step` with each value, in place of
    // the animation `running` was moving it with; without `animated` it jumps there at once.
    static void moveTo(QObject* owner, QPointer<QVariantAnimation>& running, bool animated, const MotionCurve& curve,
                       double from, double to, const std::function<void(double)>& step);
    // A row that appears under another rises in: from 6 px lower while fading in, along `curve`
    // (ease-out unless told). Called again while it rises, or while it fades out, it carries on from
    // where it is.
    static QVariantAnimation* reveal(QWidget& widget, const MotionCurve& curve = easeOut(220));
    // Fades `widget` in where it stands with `curve`; called while it fades out, it carries on from
    // where it is.
    static QVariantAnimation* fadeIn(QWidget& widget, const MotionCurve& curve);
    // Fades `widget` out where it stands along `curve` (the expand spring unless told) and hides it
    // at the end; a reveal meanwhile takes it back. With motion reduced, or when it isn't shown, it
    // hides at once (none).
    static QVariantAnimation* fadeOut(QWidget& widget, const MotionCurve& curve = springy());

    // A repeating pulse owned by `owner`: from 1 down to `low` and back over `period` ms, each half
    // easing in and out, calling `step` with each value until it is stopped (then it is deleted).
    // With motion reduced it stands at `low` and none runs; while motion is held it starts paused
    // at its first frame.
    static QVariantAnimation* pulse(QObject* owner, int period, double low,
                                    std::function<void(const QVariant&)> step);

    static void setHeld(bool held);
    static bool held();
    // Reduced motion (the desktop's setting, or over it "LUMO_REDUCE_MOTION" or `setReduced`):
    // every animation jumps to its end, and the live dot's ring stays off.
    static void setReduced(bool reduced);
    static bool reduced();
};

} // namespace lumo
