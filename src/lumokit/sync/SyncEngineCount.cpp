// The count of what a push would send, in memory that doesn't grow with the store: the export and
// sync_state are each sorted by record fingerprint in runs on disk, then walked side by side.
#include "research/LocalWords.h"
#include "sync/FingerprintRuns.h"
#include "sync/SyncEngine.h"

namespace lumo {

namespace {

// Thrown out of the store's reads when the count is asked to stop.
struct CountStopped {};

void stopIfAsked(const std::stop_token& stop) {
    if (stop.stop_requested()) throw CountStopped{};
}

FingerprintRuns::Entry entryOf(std::string_view kind, std::string_view key, std::string_view hash,
                               bool deleted) {
    FingerprintRuns::Entry entry;
    entry.record = RecordFingerprint::of(kind, key);
    entry.hexHash = readHashPrefix(hash, entry.hash);
    entry.deleted = deleted;
    return entry;
}

bool confirms(const FingerprintRuns::Entry& state, const FingerprintRuns::Entry& record) {
    return !state.deleted && state.hexHash && record.hexHash && state.hash == record.hash;
}

// Of records with one kind and key only the last exported counts. A record is changed unless the
// first sync_state row of its fingerprint confirms its hash; a live row no record has is a deletion.
SyncEngine::Counts walk(FingerprintRuns& exported, FingerprintRuns& state, const std::stop_token& stop) {
    SyncEngine::Counts counts;
    const FingerprintRuns::Entry* row = state.next();
    const auto passRow = [&] {
        if (!row->deleted) ++counts.tombstones;
        row = state.next();
    };
    for (const FingerprintRuns::Entry* record = exported.next(); record;) {
        FingerprintRuns::Entry latest = *record;
        while ((record = exported.next()) && record->record == latest.record)
            latest = *record;
        if (++counts.considered % 65'536 == 0) stopIfAsked(stop);
        while (row && row->record < latest.record)
            passRow();
        const bool confirmed = row && row->record == latest.record && confirms(*row, latest);
        while (row && row->record == latest.record)
            row = state.next();
        if (!confirmed) ++counts.changed;
    }
    while (row)
        passRow();
    return counts;
}

} // namespace

std::optional<SyncEngine::Counts> SyncEngine::count(double now, std::stop_token stop) {
    try {
        LocalWords::storeCheck(store_, now);
        FingerprintRuns state(countRunLength);
        int64_t rows = 0;
        records_.eachSyncStateRow([&](const SyncStore::StateRowView& view) {
            if (++rows % 65'536 == 0) stopIfAsked(stop);
            // Never written by this program: no record has an empty kind, and no tombstone is made for it.
            if (!view.kind.empty()) state.add(entryOf(view.kind, view.key, view.hash, view.deleted));
        });
        state.finish();
        FingerprintRuns exported(countRunLength);
        records_.eachSyncEnvelope(
            now,
            [&](std::vector<SyncEnvelope>& batch) {
                stopIfAsked(stop);
                for (const auto& envelope : batch)
                    exported.add(entryOf(envelope.kind, envelope.key, envelope.hash, false));
            },
            ExportReaders::few);
        exported.finish();
        return walk(exported, state, stop);
    } catch (const CountStopped&) {
        return std::nullopt;
    }
}

} // namespace lumo
