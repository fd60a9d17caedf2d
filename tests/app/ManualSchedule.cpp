#include "ManualSchedule.h"

#include <algorithm>

namespace lumo::testing {

struct ManualSchedule::Wait {
    ManualSchedule& schedule;
    double deadline;
    std::stop_token stop;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
        schedule.sleepers_.push_back({deadline, stop, handle, schedule.order_++});
    }
    void await_resume() const noexcept {}
};

QCoro::Task<> ManualSchedule::sleep(double seconds, const std::stop_token& stop) {
    waits_.push_back(seconds);
    Wait wait{*this, now_ + seconds, stop};
    co_await wait;
}

ManualSchedule::Sleeper* ManualSchedule::nextDue(double target) {
    Sleeper* best = nullptr;
    for (Sleeper& sleeper : sleepers_) {
        const bool due = sleeper.deadline <= target || sleeper.stop.stop_requested();
        if (!due) continue;
        if (best == nullptr || sleeper.deadline < best->deadline ||
            (sleeper.deadline == best->deadline && sleeper.order < best->order))
            best = &sleeper;
    }
    return best;
}

void ManualSchedule::resume(Sleeper* sleeper) {
    const std::coroutine_handle<> handle = sleeper->handle;
    sleepers_.erase(sleepers_.begin() + (sleeper - sleepers_.data()));
    handle.resume();
}

} // namespace lumo::testing
