#include "app/model/runtime/Schedule.h"

#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <coroutine>
#include <limits>
#include <optional>

namespace lumo {

namespace {

// A wait on a single-shot timer of the GUI thread. A stop requested on that thread resumes the
// waiter before the request returns, so an owner's destructor wakes its sleepers and they finish
// while it still exists; a stop from another thread resumes it on the GUI thread's next turn.
class TimerWait {
public:
    TimerWait(int milliseconds, std::stop_token stop) : milliseconds_(milliseconds), stop_(std::move(stop)) {}
    TimerWait(const TimerWait&) = delete;
    TimerWait& operator=(const TimerWait&) = delete;

    // What the sleep awaits; copyable, as the coroutine machinery may copy it.
    struct Done {
        TimerWait& wait;
        bool await_ready() const noexcept { return wait.stop_.stop_requested(); }
        void await_suspend(std::coroutine_handle<> handle) { wait.suspend(handle); }
        void await_resume() const noexcept {}
    };
    Done done() { return Done{*this}; }

private:
    void suspend(std::coroutine_handle<> handle) {
        handle_ = handle;
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::CoarseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] { finish(); });
        timer_.start(milliseconds_);
        wake_.emplace(stop_, Wake{this});
        armed_ = true;
    }

    struct Wake {
        TimerWait* wait;
        void operator()() const { wait->stopRequested(); }
    };

    void stopRequested() {
        // A stop that arrives while the wait is still being set up must not resume it from there.
        if (QThread::currentThread() == timer_.thread() && armed_)
            finish();
        else
            QMetaObject::invokeMethod(
                &timer_, [this] { finish(); }, Qt::QueuedConnection);
    }
    void finish() {
        if (finished_) return;
        finished_ = true;
        timer_.stop();
        handle_.resume();
    }

    int milliseconds_;
    std::stop_token stop_;
    std::coroutine_handle<> handle_;
    bool armed_ = false;
    bool finished_ = false;
    QTimer timer_;
    // Goes before the timer, so no stop can reach a timer that is gone.
    std::optional<std::stop_callback<Wake>> wake_;
};

} // namespace

double QtSchedule::now() const {
    return SystemClock::shared().now();
}

double QtSchedule::steadyNow() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

QCoro::Task<> QtSchedule::sleep(double seconds, const std::stop_token& stop) {
    const double milliseconds =
        std::clamp(std::ceil(seconds * 1000), 0.0, static_cast<double>(std::numeric_limits<int>::max()));
    TimerWait wait(static_cast<int>(milliseconds), stop);
    co_await wait.done();
}

QtSchedule& QtSchedule::shared() {
    static QtSchedule schedule;
    return schedule;
}

} // namespace lumo
