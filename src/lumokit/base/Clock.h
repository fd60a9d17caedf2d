#pragma once

#include <stop_token>

namespace lumo {

// The time, as seconds since 1970. Injected into every service that reads it, so tests control it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
};

// Waiting. Injected so that no test sleeps for real. A stop request ends the wait early.
class Sleeper {
public:
    virtual ~Sleeper() = default;
    virtual void sleep(double seconds, std::stop_token stop) = 0;
};

class SystemClock final : public Clock {
public:
    double now() const override;
    static SystemClock& shared();
};

class SystemSleeper final : public Sleeper {
public:
    void sleep(double seconds, std::stop_token stop) override;
    static SystemSleeper& shared();
};

} // namespace lumo
