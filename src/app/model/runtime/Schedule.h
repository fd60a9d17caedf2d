#pragma once

#include "base/Clock.h"

#include <qcoro/qcorotask.h>
#include <stop_token>

namespace lumo {

// The time and the waits of the window's schedules (the agent watch, the release watch, the
// six-hour timer, the updater). Injected into the model so that tests move time by hand.
class Schedule : public Clock {
public:
    // Seconds on a clock that only moves forward, whatever the wall clock is set to; for limits on
    // how long something may run.
    virtual double steadyNow() const = 0;
    // Resumes on the GUI thread once `seconds` have passed. A stop requested on the GUI thread
    // resumes it before the request returns (so an owner's destructor ends its waiting loops while
    // it still exists); a stop requested elsewhere resumes it soon after. Every caller checks its
    // token after waking: the owner may be in its destructor.
    virtual QCoro::Task<> sleep(double seconds, const std::stop_token& stop) = 0;
};

// The real clock, with waits on Qt timers of the GUI thread.
class QtSchedule final : public Schedule {
public:
    double now() const override;
    double steadyNow() const override;
    QCoro::Task<> sleep(double seconds, const std::stop_token& stop) override;
    static QtSchedule& shared();
};

} // namespace lumo
