#pragma once

#include "base/Clock.h"

#include <mutex>
#include <stop_token>

namespace lumo {

// Spaces calls to a rate-limited service evenly: each caller gets the next free slot, and slots lie
// 60 / callsPerMinute seconds apart. A fresh limiter lets its first call through at once.
class RateLimiter {
public:
    explicit RateLimiter(double callsPerMinute, Clock& clock = SystemClock::shared(),
                         Sleeper& sleeper = SystemSleeper::shared());

    // Returns when the caller's slot has come. The slot is reserved before the wait, so callers on
    // other threads are served while this one sleeps. A stop request ends the wait early; the
    // slot stays used.
    void wait(std::stop_token stop = {});

    double interval() const { return interval_; }

private:
    const double interval_;
    Clock& clock_;
    Sleeper& sleeper_;
    std::mutex mutex_;
    double next_;
};

} // namespace lumo
