#pragma once

#include "app/model/runtime/Schedule.h"

#include <coroutine>
#include <vector>

namespace lumo::testing {

// A schedule whose time moves only when the test says so. A sleep waits until `advance` passes its
// deadline; sleepers resume in deadline order, each with the clock set to its deadline. A stop
// requested on the GUI thread resumes its sleeper at once, as the real schedule's does; one
// requested elsewhere resumes it at the next `advance`. The wall clock can also be set apart, as a
// person or a time service sets it: that moves neither the steady clock nor any sleeper.
class ManualSchedule final : public Schedule {
public:
    explicit ManualSchedule(double start = 1'750'000'000.0) : steady_(start) {}

    double now() const override { return steady_ + wallStep_; }
    double steadyNow() const override { return steady_; }
    QCoro::Task<> sleep(double seconds, const std::stop_token& stop) override;
    // Sets the wall clock forward (or back, when negative) by the seconds.
    void stepWallClock(double seconds) { wallStep_ += seconds; }

    // Moves the time forward, resuming every sleeper that falls due on the way; `between` runs
    // after each resumption (to let the resumed work settle).
    template <typename Settle> void advance(double seconds, Settle between) {
        const double target = steady_ + seconds;
        while (Sleeper* next = nextDue(target)) {
            steady_ = std::max(steady_, next->deadline);
            resume(next);
            between();
        }
        steady_ = target;
    }
    void advance(double seconds) {
        advance(seconds, [] {});
    }
    // The lengths of the waits asked for so far, in order.
    const std::vector<double>& waits() const { return waits_; }
    // Sleepers still waiting.
    size_t sleeping() const { return sleepers_.size(); }

private:
    struct Sleeper {
        double deadline;
        std::stop_token stop;
        std::coroutine_handle<> handle;
        uint64_t order;
    };
    struct Wait;
    Sleeper* nextDue(double target);
    void resume(Sleeper* sleeper);
    void wake(std::coroutine_handle<> handle);

    double steady_;
    double wallStep_ = 0;
    uint64_t order_ = 0;
    std::vector<Sleeper> sleepers_;
    std::vector<double> waits_;
};

} // namespace lumo::testing
