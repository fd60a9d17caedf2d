#include "store/LumoStore.h"

namespace lumo {

namespace {

Release releaseFromRow(const SQLite::Row& row, const std::string& appID) {
    return {row.intValue("id").value_or(0),
            appID,
            row.textValue("version").value_or(""),
            row.doubleValue("live_at").value_or(0),
            row.textValue("source").value_or("store"),
            row.textValue("note")};
}

PriceChange priceChangeFromRow(const SQLite::Row& row, const std::string& appID) {
    return {appID,
            row.textValue("purchase_id").value_or(""),
            row.textValue("sku"),
            row.textValue("name"),
            row.textValue("territory").value_or(""),
            row.textValue("currency").value_or(""),
            row.doubleValue("before"),
            row.doubleValue("after").value_or(0),
            row.doubleValue("changed_at").value_or(0)};
}

} // namespace

void LumoStore::recordPriceChanges(const std::vector<PriceChange>& changes) {
    transaction([&] {
        for (const auto& change : changes)
            db_->run("INSERT INTO "
                     "price_changes(app_id,purchase_id,sku,name,territory,currency,before,after,changed_at) "
                     "VALUES(?,?,?,?,?,?,?,?,?)",
                     {change.appID, change.purchaseID, change.sku, change.name, change.territory,
                      change.currency, change.before, change.after, change.changedAt});
    });
}

std::vector<PriceChange> LumoStore::priceChanges(const std::string& appID) {
    std::lock_guard lock(mutex_);
    std::vector<PriceChange> changes;
    db_->forEach("SELECT * FROM price_changes WHERE app_id=? ORDER BY changed_at DESC, name, territory",
                 {appID}, [&](const SQLite::Row& row) { changes.push_back(priceChangeFromRow(row, appID)); });
    return changes;
}

void LumoStore::saveRelease(const std::string& appID, const std::string& version, double liveAt,
                            const std::string& source, const std::optional<std::string>& note) {
    requireSyncKeyPart(version, "Version");
    std::lock_guard lock(mutex_);
    // The owner's word always stands; the public store's date replaces an estimate from sales or App
    // Store Connect; nothing else replaces a stored date. The three columns change together.
    db_->run("INSERT INTO releases(app_id,version,live_at,source,note) VALUES(?,?,?,?,?) "
             "ON CONFLICT(app_id,version) DO UPDATE SET "
             "live_at=CASE WHEN excluded.source='owner' OR (excluded.source='store' AND releases.source IN "
             "('sales','asc')) THEN excluded.live_at ELSE releases.live_at END, "
             "note=CASE WHEN excluded.source='owner' OR (excluded.source='store' AND releases.source IN "
             "('sales','asc')) THEN excluded.note ELSE releases.note END, "
             "source=CASE WHEN excluded.source='owner' OR (excluded.source='store' AND releases.source IN "
             "('sales','asc')) THEN excluded.source ELSE releases.source END",
             {appID, version, liveAt, source, note});
}

std::vector<Release> LumoStore::releases(const std::string& appID) {
    std::lock_guard lock(mutex_);
    std::vector<Release> releases;
    db_->forEach("SELECT * FROM releases WHERE app_id=? ORDER BY live_at DESC", {appID},
                 [&](const SQLite::Row& row) { releases.push_back(releaseFromRow(row, appID)); });
    return releases;
}

} // namespace lumo
