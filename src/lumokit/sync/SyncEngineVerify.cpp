/*
 * Compares the store with the web service and, when asked, sends the local version of what
 * differs. verify reduces both sides to one manifest per kind and pulls records only for kinds
 * whose manifests disagree. localState supplies the local side as hashes, with tombstones for
 * synced records that are gone. compareKind fills the report and collects state keys, and
 * resendRecords exports the store again to find the full records behind those keys.
 */
#include "sync/SyncEngine.h"

#include "account/SyncHash.h"
#include "sync/LatestRecords.h"

#include <set>

namespace lumo {

namespace {

// Deleted entries are counted apart but go into the digest as well. The lines reach the digest in
// key order, because the map is sorted.
KindManifest manifestOf(const std::map<std::string, SyncStateRow>& entries) {
    KindManifest manifest;
    std::vector<SyncHash::ManifestEntry> lines;
    lines.reserve(entries.size());
    for (const auto& [key, entry] : entries) {
        ++(entry.deleted ? manifest.deleted : manifest.count);
        lines.push_back({key, entry.hash, entry.deleted});
    }
    manifest.digest = SyncHash::manifestDigest(lines);
    return manifest;
}

bool belongsTo(const std::optional<std::string>& app, const std::string& recordApp) {
    return !app || *app == recordApp;
}

} // namespace

SyncEngine::LocalState SyncEngine::localState(const std::optional<std::string>& app, double now) {
    LocalState state;
    // A later record of one kind and key replaces the earlier one, as in the export's list.
    records_.eachSyncEnvelope(now, [&](std::vector<SyncEnvelope>& batch) {
        for (auto& envelope : batch)
            if (belongsTo(app, envelope.app))
                state[envelope.kind][envelope.key] = {std::move(envelope.hash), false, envelope.app};
    });
    // A synced key without a live record becomes a tombstone here, whether or not its row is
    // already marked deleted. try_emplace leaves the live entries alone, so this has to come after
    // the export has filled them.
    for (const auto& [stateKey, row] : records_.syncState()) {
        if (!belongsTo(app, row.app)) continue;
        const auto separator = stateKey.find('\x1f');
        // A usable state key has text on both sides of the separator; "app" and U+001F with
        // nothing behind them are passed over.
        if (separator == 0 || separator == std::string::npos || separator + 1 == stateKey.size()) continue;
        state[stateKey.substr(0, separator)].try_emplace(stateKey.substr(separator + 1),
                                                         SyncStateRow{SyncEnvelope::tombstoneHash(), true, row.app});
    }
    return state;
}

void SyncEngine::compareKind(const std::string& kind, const std::map<std::string, SyncStateRow>& local,
                             const std::optional<std::string>& app, SyncVerifyReport& report,
                             std::vector<std::string>& resend) {
    std::map<std::string, std::pair<std::string, bool>> service;
    std::optional<std::string> cursor;
    do {
        auto page = transport_.pull(kind, cursor, pageLimit);
        for (auto& record : page.records)
            if (belongsTo(app, record.app)) service[record.key] = {std::move(record.hash), record.deleted};
        cursor = page.records.empty() ? std::nullopt : page.next;
    } while (cursor);

    for (const auto& [key, entry] : local) {
        const auto found = service.find(key);
        if (found == service.end()) report.missingOnServer.push_back(SyncEnvelope::label(kind, key));
        else if (found->second.first != entry.hash || found->second.second != entry.deleted)
            report.differ.push_back(SyncEnvelope::label(kind, key));
        else continue;
        resend.push_back(SyncEnvelope::stateKey(kind, key));
    }
    // These are reported but not added to resend, since there is no local version to send.
    for (const auto& [key, entry] : service)
        if (!local.contains(key)) report.onlyOnServer.push_back(SyncEnvelope::label(kind, key));
}

SyncPushReport SyncEngine::resendRecords(const std::vector<std::string>& stateKeys, double now) {
    // The set drops repeated keys and puts the tombstones made below in state key order.
    const std::set<std::string> wanted(stateKeys.begin(), stateKeys.end());
    LatestRecords exported;
    records_.eachSyncEnvelope(now, [&](std::vector<SyncEnvelope>& batch) {
        for (auto& envelope : batch)
            if (wanted.contains(envelope.stateKey())) exported.add(std::move(envelope), true);
    });
    exported.finish();
    std::vector<SyncEnvelope> records = exported.take();
    const auto state = records_.syncState();
    // A wanted key the fresh export doesn't hold is sent as a tombstone, with the app its
    // sync_state row names, or an empty app when there is no row.
    for (const auto& stateKey : wanted) {
        const auto separator = stateKey.find('\x1f');
        if (exported.contains(
                RecordFingerprint::of(stateKey.substr(0, separator), stateKey.substr(separator + 1))))
            continue;
        const auto row = state.find(stateKey);
        records.push_back(SyncEnvelope::tombstone(stateKey.substr(0, separator), stateKey.substr(separator + 1),
                                                  row == state.end() ? "" : row->second.app, now));
    }
    return send(records, now);
}

SyncVerifyReport SyncEngine::verify(const std::optional<std::string>& app, bool resend, double now) {
    const LocalState local = localState(app, now);
    const auto serviceManifests = transport_.manifest(app);

    SyncVerifyReport report;
    std::set<std::string> kinds;
    // Kinds come from both sides, so one that only the store or only the service has still gets a
    // row.
    for (const auto& [kind, entries] : local) kinds.insert(kind);
    for (const auto& [kind, manifest] : serviceManifests) kinds.insert(kind);
    static const std::map<std::string, SyncStateRow> none;
    for (const auto& kind : kinds) {
        const auto entries = local.find(kind);
        SyncVerifyReport::KindRow row{kind, manifestOf(entries == local.end() ? none : entries->second), std::nullopt};
        if (const auto server = serviceManifests.find(kind); server != serviceManifests.end()) row.server = server->second;
        report.kinds.push_back(std::move(row));
    }
    if (report.inSync()) return report;

    std::vector<std::string> differing;
    for (const auto& row : report.kinds) {
        if (row.matches()) continue;
        const auto entries = local.find(row.kind);
        compareKind(row.kind, entries == local.end() ? none : entries->second, app, report, differing);
    }
    if (resend && !differing.empty()) report.resent = resendRecords(differing, now);
    return report;
}

} // namespace lumo
