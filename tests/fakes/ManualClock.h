#pragma once

#include <atomic>
#include <mutex>
#include <stop_token>
#include <vector>

#include "base/Clock.h"

namespace lumo::testing {

inline constexpr double day = 86'400;

// A clock the test sets by hand.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double start = 1'700'000'000.0) : now_(start) {}
    double now() const override { return now_.load(); }
    void set(double seconds) { now_.store(seconds); }
    void advance(double seconds) { now_.store(now_.load() + seconds); }

private:
    std::atomic<double> now_;
};

// A sleeper that never blocks: it records each wait and moves the manual clock forward instead.
class RecordingSleeper final : public Sleeper {
public:
    explicit RecordingSleeper(ManualClock* clock = nullptr) : clock_(clock) {}
    void sleep(double seconds, std::stop_token stop) override;
    std::vector<double> waits() const;

private:
    ManualClock* clock_;
    mutable std::mutex mutex_;
    std::vector<double> waits_;
};

// A sleeper that asks the caller's stop source to stop instead of waiting.
class StoppingSleeper final : public Sleeper {
public:
    explicit StoppingSleeper(std::stop_source& source) : source_(source) {}
    void sleep(double, std::stop_token) override { source_.request_stop(); }

private:
    std::stop_source& source_;
};

} // namespace lumo::testing
