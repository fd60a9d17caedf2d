/*
 * Exercises how a coroutine sleeping on QtSchedule is resumed: within request_stop() when the stop
 * comes from the test's own thread, and through the event loop when it comes from another thread
 * or the time runs out. A token stopped beforehand lets the coroutine run straight through.
 */
#include "app/model/runtime/Schedule.h"

#include <QTest>
#include <gtest/gtest.h>
#include <stop_token>
#include <thread>

namespace lumo::testing {
namespace {

QCoro::Task<> sleepAnHour(std::stop_token stop, bool& woke) {
    co_await QtSchedule::shared().sleep(3600, stop);
    woke = true;
}

TEST(QtScheduleSleep, AStopOnTheGuiThreadWakesTheSleeperBeforeItReturns) {
    std::stop_source stop;
    bool woke = false;
    sleepAnHour(stop.get_token(), woke);
    EXPECT_FALSE(woke);
    // An owner's destructor stops its loops and goes on at once; they must have ended by then.
    stop.request_stop();
    EXPECT_TRUE(woke);
}

TEST(QtScheduleSleep, AStopFromAnotherThreadWakesTheSleeperOnTheGuiThread) {
    std::stop_source stop;
    bool woke = false;
    sleepAnHour(stop.get_token(), woke);
    std::thread([&stop] { stop.request_stop(); }).join();
    // The other thread has ended by now, yet the sleeper hasn't run: it needs a turn of this
    // thread's event loop, which qWaitFor gives it.
    EXPECT_FALSE(woke);
    EXPECT_TRUE(QTest::qWaitFor([&woke] { return woke; }, 5'000));
}

TEST(QtScheduleSleep, AnAlreadyStoppedSleepDoesNotWait) {
    std::stop_source stop;
    stop.request_stop();
    bool woke = false;
    sleepAnHour(stop.get_token(), woke);
    EXPECT_TRUE(woke);
}

TEST(QtScheduleSleep, EndsWhenItsTimeHasPassed) {
    bool woke = false;
    [](bool& woke) -> QCoro::Task<> {
        co_await QtSchedule::shared().sleep(0, {});
        woke = true;
    }(woke);
    // Even a sleep of zero seconds suspends first, so nothing has woken yet.
    EXPECT_FALSE(woke);
    EXPECT_TRUE(QTest::qWaitFor([&woke] { return woke; }, 5'000));
}

} // namespace
} // namespace lumo::testing
