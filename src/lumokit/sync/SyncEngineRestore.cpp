/*
 * Fills an empty store with what the web service holds. restore refuses a store with rows, backs
 * it up, pulls every kind into memory page by page, and then writes the records and their
 * sync_state rows in one transaction. The pulls run before that transaction opens, so a failed
 * service call leaves the tables as they were.
 */
#include "sync/SyncEngine.h"

#include "account/SyncError.h"
#include "base/RandomUUID.h"
#include "store/LumoStore.h"
#include "sync/SyncKind.h"

#include <array>
#include <cctype>
#include <filesystem>
#include <set>
#include <stdexcept>

namespace lumo {

namespace {

// The tables that must hold no row before a restore, in the order a refusal names them.
constexpr std::array<const char*, 14> restoreEmptinessTables{
    "apps",          "keywords", "checks",         "releases",        "proposals",
    "price_changes", "purchase_drafts", "string_drafts", "reviews",     "agent_activity",
    "listing_history", "ads_popularity", "ads_top",  "sync_state"};

} // namespace

// A listed table that the counts lack is taken as empty, except sync_state, whose absence is
// refused first because restore ends by writing its rows.
void SyncEngine::requireEmptyStore() {
    const auto counts = store_.tableCounts();
    if (!counts.contains("sync_state"))
        throw SyncError::notEmpty("Restore needs the sync tables, which this database doesn't have yet. Quit "
                                  "Vantor Lumo and open it again, then restore.");
    std::string filled;
    for (const char* table : restoreEmptinessTables) {
        const auto found = counts.find(table);
        if (found == counts.end() || found->second == 0) continue;
        filled += (filled.empty() ? "" : ", ") + std::string(table);
    }
    if (!filled.empty())
        throw SyncError::notEmpty("Restore only fills an empty database; this one has rows in " + filled + ".");
}

std::vector<SyncEnvelope> SyncEngine::pullKind(const std::string& kind) {
    std::vector<SyncEnvelope> records;
    std::optional<std::string> cursor;
    do {
        auto page = transport_.pull(kind, cursor, pageLimit);
        // An empty page ends the pull even when it names a next cursor, so a service that keeps
        // answering with a cursor and no records can't hold the loop.
        cursor = page.records.empty() ? std::nullopt : page.next;
        std::move(page.records.begin(), page.records.end(), std::back_inserter(records));
    } while (cursor);
    return records;
}

SyncRestoreReport SyncEngine::restore() {
    const double now = clock_.now();
    const auto folder = std::filesystem::path(LumoStore::defaultPath()).parent_path();
    const std::string backup = (folder / "Backups" / ("before-restore-" + randomUUID()) / "Lumo.sqlite").string();
    requireEmptyStore();
    store_.backup(backup);

    std::vector<SyncEnvelope> pulled;
    for (const auto kind : SyncKind::all) {
        auto records = pullKind(std::string(kind));
        std::move(records.begin(), records.end(), std::back_inserter(pulled));
    }

    // One transaction from the second look at the tables to the last sync_state row: a restore that
    // fails anywhere leaves the store as it was, and a row the other process wrote meanwhile stops it.
    return store_.transaction([&] {
        requireEmptyStore();
        auto applied = records_.applySyncRecords(pulled);
        const std::set<std::string> skipped(applied.skipped.begin(), applied.skipped.end());
        std::vector<SyncEnvelope> kept;
        // A record the store skipped gets no sync_state row. With one, the next comparison would
        // find a live row without a record and count it as a deletion, and a push would then send
        // a tombstone for it.
        for (auto& envelope : pulled)
            if (!skipped.contains(envelope.label())) kept.push_back(std::move(envelope));
        records_.markSynced(kept, now);
        return SyncRestoreReport{backup, std::move(applied.restored), std::move(applied.skipped)};
    });
}

} // namespace lumo
