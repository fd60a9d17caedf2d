#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "base/ErrorLine.h"
#include "base/LumoError.h"
#include "base/PrivateFolders.h"
#include "base/Text.h"
#include "store/FolderLock.h"
#include "store/ListingText.h"
#include "store/LumoStore.h"
#include "store/SyncSchema.h"

namespace lumo {

namespace {

// A name as an SQL identifier: in double quotes, each quote inside doubled, so no name can end it.
std::string quotedIdentifier(const std::string& name) {
    std::string quoted = "\"";
    for (const char c : name) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::filesystem::path backupsFolder(const std::string& databasePath) {
    return std::filesystem::path(databasePath).parent_path() / "Backups";
}

// "Backups/<local time>-before-sync-migration/Lumo.sqlite" beside the database file.
std::string migrationBackupPath(const std::string& databasePath, double now) {
    const auto seconds = static_cast<std::time_t>(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
    const auto folder = backupsFolder(databasePath) / (std::string(stamp) + "-before-sync-migration");
    return (folder / "Lumo.sqlite").string();
}

void fillSyncIdentifiers(SQLite& db, std::string_view table) {
    db.exec("UPDATE " + std::string(table) + " SET sync_id = " + std::string(SyncSchema::idExpression) +
            " WHERE sync_id IS NULL");
}

void addSyncIdentifiers(SQLite& db, std::string_view table) {
    if (!db.hasColumn(std::string(table), "sync_id")) db.exec(SyncSchema::idColumn(table));
    fillSyncIdentifiers(db, table);
    db.exec(SyncSchema::idIndex(table));
    db.exec(SyncSchema::idTrigger(table));
}

// Whether a row of a synced table has no identifier (the trigger gives every inserted row one, so
// only a row written without it by other means). One look through each table's identifier index:
// the engine compiles it in a fraction of the time of the six updates.
bool rowsLackSyncIdentifiers(SQLite& db) {
    std::string check;
    for (const auto table : SyncSchema::syncedTables)
        check += (check.empty() ? "SELECT 1 WHERE " : " OR ") +
                 ("EXISTS (SELECT 1 FROM " + std::string(table) + " WHERE sync_id IS NULL)");
    return !db.query(check).empty();
}

// A column that is not text matches only a missing value; texts match when canonically equivalent.
bool sameListingText(const std::optional<std::string>& stored, const std::optional<std::string>& current) {
    if (!stored || !current) return !stored && !current;
    return *stored == *current || Text::nfc(*stored) == Text::nfc(*current);
}

// A database that holds apps and was never migrated is copied, as it was, before its first migration.
bool needsMigrationBackup(SQLite& db, const std::string& path) {
    if (path == ":memory:") return false;
    if (!db.query("SELECT 1 FROM sqlite_master WHERE type='table' AND name='sync_state'").empty()) return false;
    const auto apps = db.query("SELECT COUNT(*) n FROM apps");
    return !apps.empty() && apps.front().intValue("n").value_or(0) != 0;
}

} // namespace

bool LumoStore::prepareForSync(SQLite& db, const std::string& path, double now, bool schemaCurrent,
                               std::chrono::milliseconds lockPatience) {
    try {
        // Of several processes opening an old database at once, the first to lock the backups folder
        // copies and migrates it; the others wait, then find it migrated and make no copy.
        std::optional<FolderLock> migrating;
        if (!schemaCurrent && needsMigrationBackup(db, path)) {
            createPrivateFolders(backupsFolder(path));
            migrating.emplace(backupsFolder(path), lockPatience);
            if (needsMigrationBackup(db, path)) db.backup(migrationBackupPath(path, now));
        }
        db.transaction([&] { prepareSyncSchema(db, now, schemaCurrent); });
        return true;
    } catch (const std::exception& error) {
        writeErrorLine(std::string("Lumo: sync migration skipped: ") + error.what());
        return false;
    }
}

void LumoStore::prepareSyncSchema(SQLite& db, double now, bool schemaCurrent) {
    if (!schemaCurrent) {
        db.exec(SyncSchema::tables);
        for (const auto table : SyncSchema::syncedTables)
            addSyncIdentifiers(db, table);
    } else if (rowsLackSyncIdentifiers(db)) {
        for (const auto table : SyncSchema::syncedTables)
            fillSyncIdentifiers(db, table);
    }
    for (const auto& row : db.query("SELECT app_id, value FROM app_settings WHERE key=?", {"listingSnapshot"})) {
        const auto appID = row.textValue("app_id");
        const auto snapshot = row.textValue("value");
        if (!appID || !snapshot) continue;
        std::vector<ListingText> listings;
        try {
            listings = snapshotListings(*snapshot);
        } catch (const LumoError&) {
            continue; // a snapshot that doesn't decode is passed over, so it can't hold up the migration
        }
        recordListing(db, *appID, listings, now);
    }
}

void LumoStore::backup(const std::string& path) {
    std::lock_guard lock(mutex_);
    db_->backup(path);
}

std::map<std::string, int64_t> LumoStore::tableCounts() {
    std::lock_guard lock(mutex_);
    std::map<std::string, int64_t> counts;
    for (const auto& table :
         db_->query("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'")) {
        const auto name = table.textValue("name");
        if (!name) continue;
        const auto rows = db_->query("SELECT COUNT(*) n FROM " + quotedIdentifier(*name));
        counts[*name] = rows.empty() ? 0 : rows.front().intValue("n").value_or(0);
    }
    return counts;
}

std::vector<LumoStore::ListingObservation> LumoStore::listingHistory(const std::string& appID) {
    std::lock_guard lock(mutex_);
    std::vector<ListingObservation> history;
    db_->forEach("SELECT * FROM listing_history WHERE app_id=? ORDER BY observed_at, locale", {appID},
                 [&](const SQLite::Row& row) {
                     history.push_back({row.textValue("locale").value_or(""),
                                        row.doubleValue("observed_at").value_or(0), row.textValue("name"),
                                        row.textValue("subtitle"), row.textValue("keywords")});
                 });
    return history;
}

std::vector<ListingText> LumoStore::snapshotListings(const std::string& snapshot) {
    const nlohmann::json list = nlohmann::json::parse(snapshot, nullptr, false);
    if (!list.is_array())
        throw LumoError::badData("The listing snapshot is not a JSON list of listing texts.");
    std::vector<ListingText> listings;
    for (const auto& item : list)
        listings.push_back(ListingText::fromJSON(item));
    return listings;
}

void LumoStore::recordListing(SQLite& db, const std::string& appID, const std::string& snapshot, double at) {
    recordListing(db, appID, snapshotListings(snapshot), at);
}

void LumoStore::recordListing(SQLite& db, const std::string& appID, const std::vector<ListingText>& listings,
                              double at) {
    for (const auto& listing : listings) {
        const auto newest =
            db.query("SELECT name, subtitle, keywords FROM listing_history WHERE app_id=? AND locale=? "
                     "ORDER BY observed_at DESC LIMIT 1",
                     {appID, listing.locale});
        if (!newest.empty() && sameListingText(newest.front().textValue("name"), listing.name) &&
            sameListingText(newest.front().textValue("subtitle"), listing.subtitle) &&
            sameListingText(newest.front().textValue("keywords"), listing.keywords))
            continue;
        db.run("INSERT OR IGNORE INTO listing_history(app_id,locale,observed_at,name,subtitle,keywords) "
               "VALUES(?,?,?,?,?,?)",
               {appID, listing.locale, at, listing.name, listing.subtitle, listing.keywords});
    }
}

} // namespace lumo
