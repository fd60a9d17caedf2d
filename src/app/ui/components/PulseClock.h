#pragma once

#include <QHash>
#include <QObject>
#include <functional>
#include <utility>

class QVariantAnimation;

namespace lumo {

// The one beat behind every pulsing live dot: a phase from 0 to 1 over 1.4 s with ease-out,
// repeating without reversing. Views that show a pulsing dot subscribe while they do, and the
// clock runs only while someone listens, so a window with nothing live (or hidden) costs no
// frames. Dots that appear later join the running beat.
class PulseClock : public QObject {
    Q_OBJECT
public:
    static constexpr int period = 1400;

    static PulseClock& shared();

    double phase() const { return phase_; }
    bool running() const;
    // `onTick` runs on every frame while `listener` stays subscribed (and until it is destroyed).
    void subscribe(QObject* listener, std::function<void()> onTick);
    void unsubscribe(QObject* listener);
    bool subscribed(const QObject* listener) const { return listeners_.contains(listener); }
    // Moves the beat to a time within the period (for pictures of a moment).
    void seek(int milliseconds);

private:
    PulseClock();

    QVariantAnimation* beat_;
    double phase_ = 0;
    // Per listener: its tick and its destruction.
    QHash<const QObject*, std::pair<QMetaObject::Connection, QMetaObject::Connection>> listeners_;
};

} // namespace lumo
