// The workspace copy: pushes, the count of what waits, the schedule, restore and comparison. The
// engine's calls run on workers (the long lane: a push or a count of a big store takes seconds);
// the controller's fields change on the GUI thread only.
#include "account/SyncError.h"
#include "account/SyncTime.h"
#include "app/model/runtime/FreedMemory.h"
#include "app/model/runtime/LowPriority.h"
#include "app/model/runtime/Schedule.h"
#include "app/model/runtime/WorkerPool.h"
#include "app/model/sync/SyncStatusTexts.h"
#include "app/model/sync/VantorSync.h"
#include "store/LumoStore.h"
#include "sync/SyncEngine.h"
#include "sync/VantorSyncTransport.h"

#include <algorithm>
#include <limits>

namespace lumo {

namespace {

constexpr int syncBatchRecords = 200;
constexpr int syncBatchBytes = 524'288;
// Seconds between looks at whether the window's start has settled.
constexpr double settleCheck = 0.25;

// Lets the engine work out what waits without any network access.
class OfflineSyncTransport final : public SyncTransport {
public:
    std::vector<SyncResult> push(const std::vector<SyncEnvelope>&) override { throw SyncError::notSignedIn(); }
    std::map<std::string, KindManifest> manifest(const std::optional<std::string>&) override {
        throw SyncError::notSignedIn();
    }
    SyncPage pull(const std::string&, const std::optional<std::string>&, int) override {
        throw SyncError::notSignedIn();
    }
};

SyncEngine limitedSyncEngine(LumoStore& store, SyncTransport& transport, const Clock& clock) {
    SyncEngine engine(store, transport, clock);
    engine.batchLimit = syncBatchRecords;
    engine.byteLimit = syncBatchBytes;
    return engine;
}

} // namespace

// Runs `work(engine)` on the long lane with an engine over the workspace's service client; building
// the client may fail like the work itself. An empty member token given to the process signs
// nobody in, so it never reaches the service.
template <typename Work> auto VantorSync::withEngine(Work work) {
    return workers_.runLong([this, work = std::move(work), server = server_, stop = stop_.get_token(),
                             signedIn = isSignedIn()] {
        if (!signedIn) throw SyncError::notSignedIn();
        VantorSyncTransport transport(account_.client(server), sleeper_, stop);
        SyncEngine engine = limitedSyncEngine(store_, transport, schedule_);
        return atLowPriority([&] { return work(engine); });
    });
}

QCoro::Task<> VantorSync::setEnabled(bool on) {
    if (on != enabled_) {
        enabled_ = on;
        Q_EMIT changed();
    }
    try {
        co_await workers_.inOrder([this, on] {
            store_.setSetting(VantorAccount::syncEnabledKey, on ? std::optional<std::string>("1") : std::nullopt);
        });
    } catch (const std::exception& error) {
        enabled_ = !on;
        status_ = std::string("Couldn't save the sync switch, so it stays as it was. ") + error.what();
        failed_ = true;
        Q_EMIT changed();
        co_return;
    }
    reschedule();
    if (enabled_) co_await syncNow(false);
}

QCoro::Task<> VantorSync::syncNow(bool quiet) {
    if (working_) co_return;
    working_ = true;
    failed_ = false;
    if (!quiet) status_ = SyncStatusTexts::syncing;
    Q_EMIT changed();
    const double startedAt = schedule_.now();
    std::optional<SyncPushReport> report;
    std::string reason;
    try {
        report = co_await withEngine([startedAt](SyncEngine& engine) { return engine.push(startedAt); });
    } catch (const std::exception& error) {
        reason = error.what();
    }
    if (!report) {
        status_ = SyncStatusTexts::syncStopped(reason);
        failed_ = true;
    } else {
        lastSync_ = schedule_.now();
        const std::string syncedAt = SyncTime::string(*lastSync_);
        std::optional<std::string> unsaved;
        try {
            co_await workers_.inOrder([this, &syncedAt] { store_.setSetting(VantorAccount::lastSyncKey, syncedAt); });
        } catch (const std::exception& error) {
            unsaved = error.what();
        }
        const auto outcome = SyncStatusTexts::pushed(*report, quiet);
        status_ = outcome.status;
        failed_ = outcome.failed;
        // Unsaved, the next start takes the workspace for never synced and compares it again.
        if (unsaved) {
            status_ = status_.value_or("Synced.") + " Couldn't save when it synced. " + *unsaved;
            failed_ = true;
        }
    }
    Q_EMIT changed();
    co_await endOperation();
}

QCoro::Task<> VantorSync::endOperation() {
    co_await refreshPending();
    working_ = false;
    Q_EMIT changed();
}

std::optional<SyncPending> VantorSync::countPending(const std::stop_token& stop) {
    OfflineSyncTransport offline;
    SyncEngine engine = limitedSyncEngine(store_, offline, schedule_);
    const auto counts = engine.count(schedule_.now(), stop);
    if (!counts) return std::nullopt;
    return SyncPending{counts->changed, counts->tombstones, counts->considered};
}

QCoro::Task<> VantorSync::refreshPendingOnceSettled(std::stop_token stop) {
    if (!enabled_ || !isSignedIn()) co_return;
    // Settled: nothing in flight now, or at two looks in a row.
    int quiet = workers_.inFlightInForeground() > 0 ? 0 : 2;
    while (quiet < 2) {
        co_await schedule_.sleep(settleCheck, stop);
        if (stop.stop_requested()) co_return;
        quiet = workers_.inFlightInForeground() > 0 ? 0 : quiet + 1;
    }
    co_await refreshPending();
}

QCoro::Task<> VantorSync::refreshPending() {
    // The count reads the whole store; it only shows while the copy is on and a member signed in.
    if (!enabled_ || !isSignedIn()) co_return;
    if (counting_) {
        countAgain_ = true;
        co_return;
    }
    counting_ = true;
    do {
        countAgain_ = false;
        std::optional<SyncPending> counted;
        std::optional<std::string> failure;
        try {
            counted = co_await workers_.runInBackground([this] {
                auto count = atLowPriority([this] { return countPending(stop_.get_token()); });
                // The count's heap is the size of the store's export; what it freed goes back.
                returnFreedMemory();
                return count;
            });
        } catch (const std::exception& error) {
            failure = error.what();
        }
        if (counted) {
            pending_ = counted;
            Q_EMIT changed();
        }
        // The last count stays, and the owner learns why it is the last.
        if (failure && !countAgain_) {
            status_ = status_.value_or("") + (status_ ? " " : "") + SyncStatusTexts::countFailed(*failure);
            failed_ = true;
            Q_EMIT changed();
        }
    } while (countAgain_);
    counting_ = false;
}

void VantorSync::reschedule() {
    if (timer_) timer_->request_stop();
    timer_.reset();
    if (enabled_) {
        timer_.emplace();
        scheduleLoop(this, timer_->get_token());
    }
    Q_EMIT changed();
}

QCoro::Task<> VantorSync::scheduleLoop(QPointer<VantorSync> self, std::stop_token stop) {
    Schedule& schedule = self->schedule_;
    const auto dueTime = [&self] {
        return self->lastSync_ ? *self->lastSync_ + syncInterval : -std::numeric_limits<double>::infinity();
    };
    for (;;) {
        if (!self || stop.stop_requested()) co_return;
        co_await schedule.sleep(std::max(dueTime() - schedule.now(), shortestWait), stop);
        if (!self || stop.stop_requested() || !self->enabled_) co_return;
        // A sync happened meanwhile.
        if (dueTime() > schedule.now() + shortestWait) continue;
        // Only the member's own session syncs on schedule, never a token given to the process.
        if (!self->session_) {
            co_await schedule.sleep(signedOutWait, stop);
            continue;
        }
        co_await self->syncNow(true);
        if (self && self->failed_) co_await schedule.sleep(failedWait, stop);
    }
}

QCoro::Task<> VantorSync::restore() {
    if (working_) co_return;
    working_ = true;
    failed_ = false;
    status_ = SyncStatusTexts::restoring;
    Q_EMIT changed();
    struct Restored {
        SyncRestoreReport restore;
        SyncVerifyReport check;
    };
    std::optional<Restored> done;
    std::string reason;
    try {
        done = co_await withEngine([this](SyncEngine& engine) {
            Restored result;
            result.restore = engine.restore();
            result.check = engine.verify(std::nullopt, false, schedule_.now());
            return result;
        });
    } catch (const std::exception& error) {
        reason = error.what();
    }
    if (done) {
        verify_ = done->check;
        const auto outcome = SyncStatusTexts::restored(done->restore, done->check);
        status_ = outcome.status;
        failed_ = outcome.failed;
    } else {
        status_ = reason;
        failed_ = true;
    }
    Q_EMIT changed();
    co_await endOperation();
}

QCoro::Task<> VantorSync::compare() {
    if (working_) co_return;
    working_ = true;
    failed_ = false;
    status_ = SyncStatusTexts::comparing;
    Q_EMIT changed();
    const double startedAt = schedule_.now();
    std::optional<SyncVerifyReport> report;
    std::string reason;
    try {
        report = co_await withEngine(
            [startedAt](SyncEngine& engine) { return engine.verify(std::nullopt, true, startedAt); });
    } catch (const std::exception& error) {
        reason = error.what();
    }
    if (report) {
        verify_ = report;
        const auto outcome = SyncStatusTexts::compared(*report);
        status_ = outcome.status;
        failed_ = outcome.failed;
    } else {
        status_ = SyncStatusTexts::compareFailed(reason);
        failed_ = true;
    }
    Q_EMIT changed();
    co_await endOperation();
}

} // namespace lumo
