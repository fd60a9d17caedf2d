/*
 * Runs one endless animation and passes its frames to whoever has subscribed. The first subscriber
 * starts it; when the last leaves or is destroyed, it stops and the phase returns to 0.
 */
#include "app/ui/components/PulseClock.h"

#include "app/ui/components/Motion.h"

#include <QVariantAnimation>

namespace lumo {

PulseClock& PulseClock::shared() {
    static PulseClock* clock = new PulseClock();
    return *clock;
}

PulseClock::PulseClock() : beat_(new QVariantAnimation(this)) {
    const MotionCurve curve = Motion::easeOut(period);
    beat_->setDuration(curve.duration);
    beat_->setEasingCurve(curve.easing);
    beat_->setStartValue(0.0);
    beat_->setEndValue(1.0);
    beat_->setLoopCount(-1);
    // Connected before any listener can be, and Qt calls slots in the order of connection, so
    // phase() is already current when a listener's tick runs.
    connect(beat_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { phase_ = value.toDouble(); });
}

bool PulseClock::running() const {
    return beat_->state() == QAbstractAnimation::Running;
}

void PulseClock::subscribe(QObject* listener, std::function<void()> onTick) {
    // A second subscription keeps the first callback and drops the new one.
    if (listeners_.contains(listener)) return;
    listeners_.insert(listener,
                      {connect(beat_, &QVariantAnimation::valueChanged, listener, std::move(onTick)),
                       connect(listener, &QObject::destroyed, this, [this, listener] { unsubscribe(listener); })});
    if (!running()) beat_->start();
}

void PulseClock::unsubscribe(QObject* listener) {
    const auto found = listeners_.find(listener);
    if (found == listeners_.end()) return;
    disconnect(found.value().first);
    disconnect(found.value().second);
    listeners_.erase(found);
    if (listeners_.isEmpty()) {
        beat_->stop();
        phase_ = 0;
    }
}

void PulseClock::seek(int milliseconds) {
    // Wraps longer times into the period: 3000 becomes 200.
    beat_->setCurrentTime(milliseconds % period);
}

} // namespace lumo
