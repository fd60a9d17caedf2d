#include "app/model/runtime/WorkerPool.h"

#include <QObject>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <latch>
#include <qcoro/qcorotask.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace lumo::testing {
namespace {

// What became of one operation: its frame records how it ended as it goes.
struct Outcome {
    std::string ending = "waiting";
};

struct FrameEnd {
    Outcome& outcome;
    ~FrameEnd() {
        if (outcome.ending == "waiting") outcome.ending = "unwound";
    }
};

QCoro::Task<> awaitCall(WorkerPool& pool, Outcome& outcome, std::function<int()> work) {
    const FrameEnd end{outcome};
    try {
        const int value = co_await pool.run(std::move(work));
        outcome.ending = "resumed with " + std::to_string(value);
    } catch (const std::exception&) {
        // An operation's own error handling must not take the close for a failure.
        outcome.ending = "failed";
    }
}

TEST(WorkerPoolClose, EndsEveryWaitingOperationBeforeItReturns) {
    QObject owner;
    WorkerPool pool(owner, 1);
    std::latch running(1);
    std::latch stopped(1);
    Outcome started;
    Outcome queued;
    Outcome finished;
    awaitCall(pool, finished, [] { return 1; });
    // The first call holds the one thread until the owner stops it; the second never starts.
    awaitCall(pool, started, [&] {
        running.count_down();
        stopped.wait();
        return 2;
    });
    awaitCall(pool, queued, [] { return 3; });
    running.wait();
    EXPECT_TRUE(QTest::qWaitFor([&] { return finished.ending != "waiting"; }));
    EXPECT_EQ(finished.ending, "resumed with 1");
    EXPECT_EQ(pool.inFlight(), 2);

    stopped.count_down();
    pool.close();
    // No turn of the event loop: the owner may be in its destructor.
    EXPECT_EQ(started.ending, "unwound");
    EXPECT_EQ(queued.ending, "unwound");
    EXPECT_EQ(pool.inFlight(), 0);

    Outcome late;
    bool ran = false;
    awaitCall(pool, late, [&ran] {
        ran = true;
        return 4;
    });
    EXPECT_EQ(late.ending, "unwound");
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

TEST(WorkerPoolClose, AResumptionQueuedBeforeTheCloseDoesNothingAfterIt) {
    QObject owner;
    WorkerPool pool(owner, 1);
    Outcome outcome;
    std::latch done(1);
    awaitCall(pool, outcome, [&done] {
        done.count_down();
        return 1;
    });
    done.wait();
    pool.close();
    EXPECT_EQ(outcome.ending, "unwound");
    // The work's own resumption was queued before the close; it must not resume a second time.
    QCoreApplication::processEvents();
    EXPECT_EQ(outcome.ending, "unwound");
}

// Work in the background (the count of what waits to sync) isn't what a picture of the window
// waits for; everything else is.
TEST(WorkerPoolBackground, CountsApartFromTheWorkInSight) {
    QObject owner;
    WorkerPool pool(owner, 1);
    std::latch done(1);
    Outcome counted;
    Outcome read;
    awaitCall(pool, counted, [&] {
        done.wait();
        return 1;
    });
    const auto inBackground = [](WorkerPool& pool, Outcome& outcome, std::latch& done) -> QCoro::Task<> {
        const int value = co_await pool.runInBackground([&done] {
            done.wait();
            return 2;
        });
        outcome.ending = "resumed with " + std::to_string(value);
    };
    inBackground(pool, read, done);
    EXPECT_EQ(pool.inFlight(), 2);
    EXPECT_EQ(pool.inFlightInForeground(), 1);
    done.count_down();
    EXPECT_TRUE(QTest::qWaitFor([&] { return pool.inFlight() == 0; }));
    EXPECT_EQ(read.ending, "resumed with 2");
    EXPECT_EQ(pool.inFlightInForeground(), 0);
}

} // namespace
} // namespace lumo::testing
