/*
 * Reads and upserts sync_state on the store's connection, and separately thins a record list to
 * one per state key. Rows come out as a whole map, as a stream of short-lived views, or summed up
 * as a count or newest time. markSynced writes rows by kind and key, the pair the map is keyed by.
 */
#include "sync/SyncStore.h"

#include "account/SyncHash.h"
#include "store/LumoStore.h"
#include "store/PreparedWrite.h"

namespace lumo {

std::unordered_map<std::string, SyncStateRow> SyncStore::syncState() {
    std::unordered_map<std::string, SyncStateRow> state;
    store_.withConnection([&](SQLite& db) {
        db.forEach("SELECT kind, key, hash, deleted, app FROM sync_state", {}, [&](const SQLite::Row& row) {
            // Only an integer 1, or a real whose whole part is 1, marks a tombstone.
            const bool deleted = row.intValue("deleted") == 1;
            // A null text reads as empty, and a later row with the same state key replaces the
            // earlier one.
            state[SyncEnvelope::stateKey(row.textValue("kind").value_or(""), row.textValue("key").value_or(""))] =
                {row.textValue("hash").value_or(""), deleted, row.textValue("app").value_or("")};
        });
    });
    return state;
}

void SyncStore::eachSyncStateRow(const std::function<void(const StateRowView&)>& visit) {
    store_.withConnection([&](SQLite& db) {
        // One buffer per text column, since a visit sees all four views at once; the next row
        // reuses them, so a visitor must copy what it keeps.
        std::string repaired[4];
        db.scan("SELECT rowid, kind, key, hash, deleted, app FROM sync_state ORDER BY rowid", {},
                [&](const SQLite::RowView& row) {
                    // Columns are read by position, so this order must follow the SELECT list.
                    visit({row.intValue(0).value_or(0), row.readableText(1, repaired[0]),
                           row.readableText(2, repaired[1]), row.readableText(3, repaired[2]),
                           row.intValue(4) == 1, row.readableText(5, repaired[3])});
                });
    });
}

int64_t SyncStore::syncStateCount() {
    return store_.withConnection([](SQLite& db) {
        const auto rows = db.query("SELECT count(*) n FROM sync_state");
        return rows.empty() ? int64_t{0} : rows.front().intValue("n").value_or(0);
    });
}

void SyncStore::markSynced(const std::vector<SyncEnvelope>& envelopes, double time) {
    store_.withConnection([&](SQLite& db) {
        // The conflict clause needs a unique index on kind and key. If envelopes repeat a pair,
        // the last one run stays.
        PreparedWrite upsert(db, "INSERT INTO sync_state(kind,key,hash,synced_at,deleted,app) VALUES(?,?,?,?,?,?)\n"
                                 "ON CONFLICT(kind,key) DO UPDATE SET hash=excluded.hash, synced_at=excluded.synced_at, "
                                 "deleted=excluded.deleted, app=excluded.app");
        for (const auto& envelope : envelopes)
            upsert.run({envelope.kind, envelope.key, envelope.hash, time, int64_t{envelope.deleted ? 1 : 0},
                        envelope.app});
    });
}

std::optional<double> SyncStore::lastSyncedAt() {
    return store_.withConnection([](SQLite& db) -> std::optional<double> {
        // MAX over an empty table still gives one row, holding null.
        const auto rows = db.query("SELECT MAX(synced_at) t FROM sync_state");
        return rows.empty() ? std::nullopt : rows.front().doubleValue("t");
    });
}

std::vector<SyncEnvelope> SyncStore::latestPerKey(std::vector<SyncEnvelope> envelopes) {
    std::unordered_map<std::string, size_t> last;
    last.reserve(envelopes.size());
    // Later positions overwrite earlier ones: keys A, B, A leave A at 2 and B at 1.
    for (size_t index = 0; index < envelopes.size(); ++index)
        last[envelopes[index].stateKey()] = index;
    if (last.size() == envelopes.size()) return envelopes;
    std::vector<SyncEnvelope> kept;
    kept.reserve(last.size());
    // Position 0 fails the test, so B then the second A remain, in input order. The key is taken
    // before the move empties the envelope.
    for (size_t index = 0; index < envelopes.size(); ++index)
        if (last[envelopes[index].stateKey()] == index) kept.push_back(std::move(envelopes[index]));
    return kept;
}

} // namespace lumo
