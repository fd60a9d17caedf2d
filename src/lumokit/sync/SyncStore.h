#pragma once

#include "sync/ExportReaders.h"
#include "sync/SyncEnvelope.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace lumo {

class LumoStore;

// What sync_state remembers of one record: the hash the service last confirmed, whether it was
// last sent as a tombstone, and its app.
struct SyncStateRow {
    std::string hash;
    bool deleted = false;
    std::string app;
    bool operator==(const SyncStateRow&) const = default;
};

// The store's side of the sync: its rows as records, the sync_state table, and writing pulled
// records back. The SQL lives here, above the store, so the store stays free of the sync's types;
// every operation runs on the store's connection under its lock.
class SyncStore {
public:
    explicit SyncStore(LumoStore& store) : store_(store) {}

    // sync_state by state key.
    std::unordered_map<std::string, SyncStateRow> syncState();
    // One sync_state row as read, its texts as syncState gives them; valid during the call.
    struct StateRowView {
        int64_t rowID = 0;
        std::string_view kind;
        std::string_view key;
        std::string_view hash;
        bool deleted = false;
        std::string_view app;
    };
    // Streams sync_state without holding it, in row order.
    void eachSyncStateRow(const std::function<void(const StateRowView&)>& row);
    int64_t syncStateCount();
    // Upserts one sync_state row per envelope. Opens no transaction: callers run it inside one.
    void markSynced(const std::vector<SyncEnvelope>& envelopes, double time);
    // The newest synced_at, none while sync_state is empty.
    std::optional<double> lastSyncedAt();

    // Every synced row of the store as one record, kind by kind; settings without a time of their
    // own take the export time.
    std::vector<SyncEnvelope> syncEnvelopes(double exportTime);
    // The same records, hashed, handed over batch by batch in export order so that no caller has to
    // hold them all. Records are not yet reduced to the last one per kind and key (latestPerKey):
    // a caller that keeps records keeps the last. The handler runs on the store's connection and
    // may move the records out of the batch. A job in the background reads with `few` readers.
    using EnvelopeBatch = std::function<void(std::vector<SyncEnvelope>& batch)>;
    void eachSyncEnvelope(double exportTime, const EnvelopeBatch& batch,
                          ExportReaders readers = ExportReaders::every);

    // Writes the live pulled records into an empty store in one transaction, returning the records
    // written per kind and the labels of those that were not.
    struct ApplyResult {
        std::map<std::string, int64_t> restored;
        std::vector<std::string> skipped;
    };
    ApplyResult applySyncRecords(const std::vector<SyncEnvelope>& envelopes);

    // A review subject naming a local draft by row id, rewritten to name it by its sync id.
    static std::string syncSubject(const std::string& subject, const std::unordered_map<int64_t, std::string>& proposals,
                                   const std::unordered_map<int64_t, std::string>& purchases);
    // Local file paths (macOS and Linux home and system roots) shortened to "…/" and their last part.
    static std::string redactLocalPaths(const std::string& text);
    // Of several records with one kind and key, the last, at its own place.
    static std::vector<SyncEnvelope> latestPerKey(std::vector<SyncEnvelope> envelopes);

private:
    LumoStore& store_;
};

} // namespace lumo
