#pragma once

#include "base/Clock.h"
#include "sync/SyncReports.h"
#include "sync/SyncStore.h"

#include <functional>
#include <optional>
#include <stop_token>

namespace lumo {

class LatestRecords;
class LumoStore;
class SyncStateIndex;

// Keeps the workspace copy at the web service in step with the store: works out what changed
// since the service last confirmed it, sends it in bounded batches, compares manifests and
// records, and fills an empty store from the workspace. Holds no state between calls: sync_state
// is its memory. Store steps are separate store calls; service calls run outside them.
class SyncEngine {
public:
    // (records sent so far, records given to send), after each recorded batch.
    using Progress = std::function<void(int64_t sent, int64_t total)>;

    struct Changes {
        std::vector<SyncEnvelope> changed;    // in export order
        std::vector<SyncEnvelope> tombstones; // by kind, then key
        int64_t considered = 0;
    };

    // What changes() would give, counted without holding the records.
    struct Counts {
        int64_t changed = 0;
        int64_t tombstones = 0;
        int64_t considered = 0;
        bool operator==(const Counts&) const = default;
    };

    SyncEngine(LumoStore& store, SyncTransport& transport, const Clock& clock = SystemClock::shared())
        : store_(store), records_(store), transport_(transport), clock_(clock) {}

    int batchLimit = 200;
    int byteLimit = 524'288;
    // Records asked for per page when reading the workspace.
    static constexpr int pageLimit = 500;
    // Entries the count sorts in memory at a time (48 bytes each).
    size_t countRunLength = 131'072;

    // Refreshes the stored local-word checks, exports the store and compares it with sync_state.
    // Never calls the transport.
    Changes changes(double now);
    // The same refresh and comparison, keeping only counts, in memory that doesn't grow with the
    // store (sorted runs in a scratch file). None when `stop` asked it to end early.
    std::optional<Counts> count(double now, std::stop_token stop = {});
    // Sends the records in batches and records what the service accepted, batch by batch.
    SyncPushReport send(const std::vector<SyncEnvelope>& envelopes, double now, const Progress& progress = {});
    SyncPushReport push(double now, const Progress& progress = {});

    // Compares per-kind manifests, then the records of the kinds that differ; with resend, sends
    // the local version of whatever is missing or differs on the service.
    SyncVerifyReport verify(const std::optional<std::string>& app, bool resend, double now);

    // Fills a migrated, empty store from the workspace after backing it up beside the database.
    SyncRestoreReport restore();

private:
    LatestRecords compareExport(const SyncStateIndex& state, double now);
    using LocalState = std::map<std::string, std::map<std::string, SyncStateRow>>;
    LocalState localState(const std::optional<std::string>& app, double now);
    void compareKind(const std::string& kind, const std::map<std::string, SyncStateRow>& local,
                     const std::optional<std::string>& app, SyncVerifyReport& report,
                     std::vector<std::string>& resend);
    SyncPushReport resendRecords(const std::vector<std::string>& stateKeys, double now);
    std::vector<SyncEnvelope> pullKind(const std::string& kind);
    void requireEmptyStore();

    LumoStore& store_;
    SyncStore records_;
    SyncTransport& transport_;
    const Clock& clock_;
};

} // namespace lumo
