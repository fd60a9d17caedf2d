#include "app/model/runtime/AwaitEvery.h"
#include "app/model/runtime/WorkerPool.h"
#include "store/StoreError.h"

#include <QObject>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <latch>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumo::testing {

namespace {

// A store of many apps whose first app's pages are damaged: its read throws the damage at once,
// while the others' reads are still held on the workers.
struct FirstAppDamagedStore {
    std::latch others{1};
    std::atomic<int> running{0};

    std::string read(const std::string& appID, bool first) {
        ++running;
        if (first) {
            --running;
            throw StoreError::damaged("/s/Lumo.sqlite");
        }
        others.wait();
        std::string figures = "figures of " + appID; // reads the caller's entry as it ends
        --running;
        return figures;
    }
};

QCoro::Task<std::string> readHeldApp(WorkerPool& workers, FirstAppDamagedStore& store,
                                     const std::string& appID, bool first) {
    co_return co_await workers.run([&] { return store.read(appID, first); });
}

struct EveryAppReload {
    std::optional<std::string> error;
    int runningAtError = -1;
    std::vector<std::string> applied;
    bool done = false;
};

// The caller's frame holds the app list the reads read from, as the app list's reload does.
QCoro::Task<> reloadEveryApp(WorkerPool& workers, FirstAppDamagedStore& store, EveryAppReload& reload) {
    try {
        const auto apps = std::make_unique<std::vector<std::string>>(
            std::vector<std::string>{"chess", "tides", "notes", "birds", "maps", "clock"});
        std::vector<QCoro::Task<std::string>> reads;
        for (size_t index = 0; index < apps->size(); ++index)
            reads.push_back(readHeldApp(workers, store, (*apps)[index], index == 0));
        co_await awaitEvery(reads, [&](size_t, std::string figures) { reload.applied.push_back(figures); });
    } catch (const StoreError& error) {
        reload.error = error.description();
        reload.runningAtError = store.running.load();
    }
    reload.done = true;
}

TEST(AwaitEvery, ADamagedReadPassesOnlyOnceEveryOtherReadHasEnded) {
    QObject owner;
    WorkerPool workers(owner, 6);
    FirstAppDamagedStore store;
    EveryAppReload reload;
    reloadEveryApp(workers, store, reload);
    // The damaged read has come back to the caller; the others still hold their workers.
    ASSERT_TRUE(QTest::qWaitFor([&] { return workers.inFlight() == 5; }));
    QCoreApplication::processEvents();
    store.others.count_down();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reload.done; }));
    ASSERT_TRUE(reload.error.has_value());
    EXPECT_EQ(*reload.error, StoreError::damaged("/s/Lumo.sqlite").description());
    EXPECT_EQ(reload.runningAtError, 0) << "the damage passed while reads still ran over the app list";
    EXPECT_EQ(reload.applied,
              (std::vector<std::string>{"figures of tides", "figures of notes", "figures of birds",
                                        "figures of maps", "figures of clock"}));
}

} // namespace
} // namespace lumo::testing
