/*
 * Finds what changed since the last sync and pushes it in batches. The export is streamed past the
 * saved sync state, which leaves the changed records, and rows whose records no longer exist
 * become tombstones. Both go through send, which cuts them into requests and marks accepted
 * records as synced after each one. What was rejected, unanswered or too large is not marked.
 */
#include "sync/SyncEngine.h"

#include "research/LocalWords.h"
#include "store/LumoStore.h"
#include "sync/LatestRecords.h"
#include "sync/SyncStateIndex.h"

#include <algorithm>

namespace lumo {

namespace {

// The body of a push request with no records: {"records":[]}.
constexpr int64_t emptyPushBodyBytes = 14;

// The batches point into the envelopes given to cutBatches, which must outlive them; tooLarge
// holds labels only.
struct Batches {
    std::vector<std::vector<const SyncEnvelope*>> batches;
    std::vector<std::string> tooLarge;
};

// Cuts the records into requests of at most `count` records and `bytes` measured bytes (each
// record's canonical JSON plus one separator), keeping their order.
Batches cutBatches(const std::vector<SyncEnvelope>& envelopes, int count, int64_t bytes) {
    Batches cut;
    std::vector<const SyncEnvelope*> current;
    int64_t size = emptyPushBodyBytes;
    std::string text;
    for (const auto& envelope : envelopes) {
        text.clear();
        envelope.json().writeCanonical(text);
        const auto measured = static_cast<int64_t>(text.size()) + 1;
        // A record that would not fit even in a request of its own is set aside, so it cannot
        // block the ones after it.
        if (emptyPushBodyBytes + measured > bytes) {
            cut.tooLarge.push_back(envelope.label());
            continue;
        }
        // With a limit of 100 bytes and records measuring 41, the size goes 14, 55, 96; a third
        // would make 137 and starts a new batch. The check for an empty batch keeps an empty
        // request from being cut.
        if (!current.empty() && (static_cast<int>(current.size()) >= count || size + measured > bytes)) {
            cut.batches.push_back(std::move(current));
            current.clear();
            size = emptyPushBodyBytes;
        }
        current.push_back(&envelope);
        size += measured;
    }
    if (!current.empty()) cut.batches.push_back(std::move(current));
    return cut;
}

} // namespace

// Streams the export past sync_state: every record is counted, and held only when it changed.
LatestRecords SyncEngine::compareExport(const SyncStateIndex& state, double now) {
    LatestRecords exported;
    records_.eachSyncEnvelope(now, [&](std::vector<SyncEnvelope>& batch) {
        for (auto& envelope : batch) {
            // The fingerprint and the comparison must come before the move below, which empties
            // the envelope.
            const auto record = RecordFingerprint::of(envelope.kind, envelope.key);
            const bool changed = !state.confirms(record, envelope.hash);
            exported.add(std::move(envelope), record, changed);
        }
    });
    exported.finish();
    return exported;
}

SyncEngine::Changes SyncEngine::changes(double now) {
    LocalWords::storeCheck(store_, now);
    const auto state = SyncStateIndex::read(records_);
    LatestRecords exported = compareExport(state, now);
    Changes changes;
    // The count covers the records exported, changed or not; tombstones are not part of it.
    changes.considered = static_cast<int64_t>(exported.count());
    changes.changed = exported.take();
    // The rows synced before whose records are gone, read again for their keys.
    const auto gone =
        state.liveRowsNotIn([&](RecordFingerprint record) { return exported.contains(record); });
    // The state index knows rows by fingerprint, while a tombstone needs the full kind, key and
    // app. The binary search relies on `gone` being in ascending row id order.
    records_.eachSyncStateRow([&](const SyncStore::StateRowView& row) {
        if (std::binary_search(gone.begin(), gone.end(), row.rowID))
            changes.tombstones.push_back(SyncEnvelope::tombstone(std::string(row.kind), std::string(row.key),
                                                                 std::string(row.app), now));
    });
    // Gives the tombstones a fixed order by kind, then key, whatever order the state rows were
    // read in.
    std::sort(changes.tombstones.begin(), changes.tombstones.end(), [](const auto& a, const auto& b) {
        return std::tie(a.kind, a.key) < std::tie(b.kind, b.key);
    });
    return changes;
}

SyncPushReport SyncEngine::send(const std::vector<SyncEnvelope>& envelopes, double now, const Progress& progress) {
    SyncPushReport report;
    auto cut = cutBatches(envelopes, batchLimit, byteLimit);
    report.tooLarge = std::move(cut.tooLarge);
    for (size_t index = 0; index < cut.batches.size(); ++index) {
        const auto& batch = cut.batches[index];
        std::vector<SyncEnvelope> records;
        records.reserve(batch.size());
        for (const SyncEnvelope* envelope : batch) records.push_back(*envelope);
        const auto answers = transport_.push(records);
        report.batches = static_cast<int64_t>(index + 1);
        // Counts what was handed to the transport, so rejected records are included.
        report.sent += static_cast<int64_t>(batch.size());

        std::unordered_map<std::string, const SyncResult*> byRecord;
        // Answers are matched by kind and key, not by position, so their order does not matter; if
        // a record is answered twice, the later answer counts.
        for (const auto& answer : answers) byRecord[SyncEnvelope::stateKey(answer.kind, answer.key)] = &answer;
        std::vector<SyncEnvelope> accepted;
        for (auto& record : records) {
            const auto found = byRecord.find(record.stateKey());
            if (found == byRecord.end()) {
                report.rejected.push_back({record.kind, record.key, SyncResult::Status::rejected,
                                           "no answer for this record"});
                continue;
            }
            switch (found->second->status) {
            case SyncResult::Status::stored: ++report.stored; break;
            case SyncResult::Status::unchanged: ++report.unchanged; break;
            // This continue belongs to the for loop, so a rejected record skips the accepting line
            // below. Stored and unchanged both go on to it, as the server holds the record either
            // way.
            case SyncResult::Status::rejected: report.rejected.push_back(*found->second); continue;
            }
            accepted.push_back(std::move(record));
        }
        // Each batch is marked in its own transaction. If the push of a third batch throws, the
        // first two remain marked and are not due again on that account.
        store_.transaction([&] { records_.markSynced(accepted, now); });
        // The total includes records that were too large, so the sent count can end below it.
        if (progress) progress(report.sent, static_cast<int64_t>(envelopes.size()));
    }
    return report;
}

SyncPushReport SyncEngine::push(double now, const Progress& progress) {
    auto due = changes(now);
    const auto tombstones = static_cast<int64_t>(due.tombstones.size());
    // Tombstones go after the changed records, and as batches keep their order, they are sent
    // last.
    std::move(due.tombstones.begin(), due.tombstones.end(), std::back_inserter(due.changed));
    auto report = send(due.changed, now, progress);
    // Set after send, which starts a report of its own and knows neither number.
    report.considered = due.considered;
    report.tombstones = tombstones;
    return report;
}

} // namespace lumo
