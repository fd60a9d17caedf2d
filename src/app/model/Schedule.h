#pragma once

#include "base/Clock.h"

#include <qcoro/qcorotask.h>
#include <stop_token>

namespace lumo {

// The time and the waits of the window's schedules (the agent watch, the release watch, the
// six-hour timer, the updater). Injected into the model so that tests move time by hand.
class Schedule : public Clock {
public:
    // Resumes on the GUI thread once `seconds` have passed, or soon after `stop` is requested.
    virtual QCoro::Task<> sleep(double seconds, const std::stop_token& stop) = 0;
};

// The real clock, with waits on Qt timers of the GUI thread.
class QtSchedule final : public Schedule {
public:
    double now() const override;
    QCoro::Task<> sleep(double seconds, const std::stop_token& stop) override;
    static QtSchedule& shared();
};

} // namespace lumo
