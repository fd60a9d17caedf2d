#include "base/RateLimiter.h"
#include "fakes/ManualClock.h"

#include <chrono>
#include <condition_variable>
#include <future>
#include <gtest/gtest.h>
#include <thread>

using lumo::RateLimiter;
using lumo::testing::ManualClock;
using lumo::testing::RecordingSleeper;

namespace {

constexpr double start = 1'700'000'000.0;

// Blocks every sleep until the test opens it, so a test can see what other callers do meanwhile.
class GateSleeper final : public lumo::Sleeper {
public:
    void sleep(double seconds, std::stop_token) override {
        std::unique_lock lock(mutex_);
        waits_.push_back(seconds);
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
    }
    bool awaitSleepers(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return waits_.size() >= count; });
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    std::vector<double> waits() {
        std::lock_guard lock(mutex_);
        return waits_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<double> waits_;
    bool open_ = false;
};

} // namespace

TEST(RateLimiter, SpacesSlotsBySixtyOverCallsPerMinute) {
    EXPECT_DOUBLE_EQ(RateLimiter(40).interval(), 1.5);
    EXPECT_DOUBLE_EQ(RateLimiter(18).interval(), 60.0 / 18);
    EXPECT_THROW(RateLimiter(0), std::invalid_argument);
    EXPECT_THROW(RateLimiter(-5), std::invalid_argument);
}

TEST(RateLimiter, FirstWaitIsImmediate) {
    ManualClock clock(start);
    RecordingSleeper sleeper(&clock);
    RateLimiter limiter(40, clock, sleeper);
    limiter.wait();
    EXPECT_TRUE(sleeper.waits().empty());
    EXPECT_EQ(clock.now(), start);
}

TEST(RateLimiter, CallersArrivingTogetherGetSlotsAtZeroOneAndAHalfAndThreeSeconds) {
    ManualClock clock(start);
    RecordingSleeper sleeper; // the clock stands still: every caller arrives at the same moment
    RateLimiter limiter(40, clock, sleeper);
    for (int call = 0; call < 3; ++call)
        limiter.wait();
    EXPECT_EQ(sleeper.waits(), (std::vector<double>{1.5, 3.0}));
}

TEST(RateLimiter, CallersInSequenceReturnOneIntervalApart) {
    ManualClock clock(start);
    RecordingSleeper sleeper(&clock);
    RateLimiter limiter(40, clock, sleeper);
    std::vector<double> returns;
    for (int call = 0; call < 3; ++call) {
        limiter.wait();
        returns.push_back(clock.now() - start);
    }
    EXPECT_EQ(returns, (std::vector<double>{0, 1.5, 3.0}));
}

TEST(RateLimiter, AfterAnIdleSpellTheNextCallPassesAndSpacingRestartsFromIt) {
    ManualClock clock(start);
    RecordingSleeper sleeper(&clock);
    RateLimiter limiter(40, clock, sleeper);
    limiter.wait();
    clock.advance(10);
    limiter.wait();
    EXPECT_TRUE(sleeper.waits().empty());
    limiter.wait();
    EXPECT_EQ(sleeper.waits(), (std::vector<double>{1.5}));
}

TEST(RateLimiter, CancelledWaitReturnsWithoutFailingAndItsSlotStaysUsed) {
    ManualClock clock(start);
    RecordingSleeper sleeper(&clock);
    RateLimiter limiter(40, clock, sleeper);
    std::stop_source cancel;
    cancel.request_stop();
    limiter.wait();
    EXPECT_NO_THROW(limiter.wait(cancel.get_token()));
    EXPECT_EQ(clock.now(), start);
    limiter.wait();
    EXPECT_EQ(sleeper.waits(), (std::vector<double>{1.5, 3.0}));
}

TEST(RateLimiter, ACancelledSystemSleepEndsAtOnce) {
    RateLimiter limiter(1); // a minute between slots
    limiter.wait();
    // Stopped before the wait begins, and stopped while the wait sleeps: both end long before the
    // minute is up. The bound only matters when the stop is ignored.
    std::stop_source before;
    before.request_stop();
    auto early = std::async(std::launch::async, [&] { limiter.wait(before.get_token()); });
    std::stop_source during;
    auto late = std::async(std::launch::async, [&] { limiter.wait(during.get_token()); });
    during.request_stop();
    EXPECT_EQ(early.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(late.wait_for(std::chrono::seconds(20)), std::future_status::ready);
}

TEST(RateLimiter, OtherCallersReserveTheirSlotsWhileOneSleeps) {
    ManualClock clock(start);
    GateSleeper sleeper;
    RateLimiter limiter(40, clock, sleeper);
    limiter.wait();
    std::jthread second([&] { limiter.wait(); });
    ASSERT_TRUE(sleeper.awaitSleepers(1));
    std::jthread third([&] { limiter.wait(); });
    const bool thirdReserved = sleeper.awaitSleepers(2);
    sleeper.open();
    second.join();
    third.join();
    ASSERT_TRUE(thirdReserved);
    EXPECT_EQ(sleeper.waits(), (std::vector<double>{1.5, 3.0}));
}
