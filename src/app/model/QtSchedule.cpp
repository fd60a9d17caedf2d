#include "app/model/Schedule.h"

#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>
#include <qcoro/qcorosignal.h>

namespace lumo {

double QtSchedule::now() const {
    return SystemClock::shared().now();
}

QCoro::Task<> QtSchedule::sleep(double seconds, const std::stop_token& stop) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::CoarseTimer);
    const double milliseconds =
        std::clamp(std::ceil(seconds * 1000), 0.0, static_cast<double>(std::numeric_limits<int>::max()));
    // A stop request fires the timer at once; it arrives on the GUI thread, which owns the timer.
    std::stop_callback wake(stop, [&timer] {
        QMetaObject::invokeMethod(
            &timer, [&timer] { timer.start(0); }, Qt::QueuedConnection);
    });
    timer.start(static_cast<int>(milliseconds));
    co_await qCoro(&timer, &QTimer::timeout);
}

QtSchedule& QtSchedule::shared() {
    static QtSchedule schedule;
    return schedule;
}

} // namespace lumo
