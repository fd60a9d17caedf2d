#include "base/RateLimiter.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace lumo {

namespace {
double intervalFor(double callsPerMinute) {
    if (!std::isfinite(callsPerMinute) || callsPerMinute <= 0)
        throw std::invalid_argument("A rate limiter needs a positive, finite number of calls per minute.");
    return 60.0 / callsPerMinute;
}
} // namespace

RateLimiter::RateLimiter(double callsPerMinute, Clock& clock, Sleeper& sleeper)
    : interval_(intervalFor(callsPerMinute)), clock_(clock), sleeper_(sleeper),
      next_(-std::numeric_limits<double>::infinity()) {}

void RateLimiter::wait(std::stop_token stop) {
    double delay = 0;
    {
        std::lock_guard lock(mutex_);
        const double now = clock_.now();
        const double slot = next_ >= now ? next_ : now;
        next_ = slot + interval_;
        delay = slot - now;
    }
    if (delay > 0) sleeper_.sleep(delay, std::move(stop));
}

} // namespace lumo
