/*
 * Parks sleeping coroutines in a list and resumes them by hand as the test moves the clock. A
 * sleep notes its length and lists itself as a sleeper; `advance` then asks for the next due one,
 * takes it off the list and resumes it, until none is due by its target. A stop callback is the
 * second way out, resuming the sleeper directly on the GUI thread.
 */
#include "ManualSchedule.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <optional>

namespace lumo::testing {

struct ManualSchedule::Wait {
    struct Wake {
        Wait* wait;
        void operator()() const {
            // Not from inside the suspension, nor from another thread: those wait for the next advance.
            if (wait->armed && QThread::currentThread() == QCoreApplication::instance()->thread())
                wait->schedule.wake(wait->handle);
        }
    };
    // What the sleep awaits; copyable, as the coroutine machinery may copy it.
    struct Done {
        Wait& wait;
        bool await_ready() const noexcept { return wait.stop.stop_requested(); }
        void await_suspend(std::coroutine_handle<> suspended) { wait.suspend(suspended); }
        void await_resume() const noexcept {}
    };

    Wait(ManualSchedule& schedule, double deadline, std::stop_token stop)
        : schedule(schedule), deadline(deadline), stop(std::move(stop)) {}
    void suspend(std::coroutine_handle<> suspended) {
        handle = suspended;
        schedule.sleepers_.push_back({deadline, stop, handle, schedule.order_++});
        // A stop already requested runs the callback inside this line, while `armed` is still
        // false; the sleeper, already listed, then waits for `nextDue` to see its token.
        wakeOnStop.emplace(stop, Wake{this});
        armed = true;
    }

    ManualSchedule& schedule;
    double deadline;
    std::stop_token stop;
    std::coroutine_handle<> handle;
    bool armed = false;
    std::optional<std::stop_callback<Wake>> wakeOnStop;
};

QCoro::Task<> ManualSchedule::sleep(double seconds, const std::stop_token& stop) {
    waits_.push_back(seconds);
    Wait wait(*this, steady_ + seconds, stop);
    co_await Wait::Done{wait};
}

ManualSchedule::Sleeper* ManualSchedule::nextDue(double target) {
    Sleeper* best = nullptr;
    for (Sleeper& sleeper : sleepers_) {
        const bool due = sleeper.deadline <= target || sleeper.stop.stop_requested();
        if (!due) continue;
        // Equal deadlines go by age: sleepers 4 and 7, both due at 10, resume as 4, then 7.
        if (best == nullptr || sleeper.deadline < best->deadline ||
            (sleeper.deadline == best->deadline && sleeper.order < best->order))
            best = &sleeper;
    }
    return best;
}

void ManualSchedule::resume(Sleeper* sleeper) {
    // Copied first, as the erase ends the pointer; erased before resuming, as the resumed code may
    // sleep again and grow the list.
    const std::coroutine_handle<> handle = sleeper->handle;
    sleepers_.erase(sleepers_.begin() + (sleeper - sleepers_.data()));
    handle.resume();
}

void ManualSchedule::wake(std::coroutine_handle<> handle) {
    const auto sleeper = std::find_if(sleepers_.begin(), sleepers_.end(), [handle](const Sleeper& candidate) {
        return candidate.handle == handle;
    });
    if (sleeper != sleepers_.end()) resume(&*sleeper);
}

} // namespace lumo::testing
