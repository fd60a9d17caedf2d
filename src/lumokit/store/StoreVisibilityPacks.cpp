#include "store/StoreVisibilityPacks.h"

#include "base/LumoError.h"
#include "store/VisibilityPack.h"

#include <algorithm>
#include <utility>

namespace lumo {

namespace {

// Made together, the triggers last: a store that has the last trigger has all of it.
const char* const visibilityPackSchema = R"SQL(
CREATE TABLE IF NOT EXISTS visibility_packs(
  app_id TEXT NOT NULL REFERENCES apps(id) ON DELETE CASCADE,
  date TEXT NOT NULL,
  row_count INTEGER NOT NULL,
  pack BLOB NOT NULL,
  PRIMARY KEY(app_id, date)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS visibility_stale(
  app_id TEXT NOT NULL,
  date TEXT NOT NULL,
  PRIMARY KEY(app_id, date)) WITHOUT ROWID;
CREATE TRIGGER IF NOT EXISTS visibility_rows_inserted AFTER INSERT ON visibility_rows BEGIN
  INSERT OR IGNORE INTO visibility_stale(app_id, date) VALUES(NEW.app_id, NEW.date);
END;
CREATE TRIGGER IF NOT EXISTS visibility_rows_deleted AFTER DELETE ON visibility_rows BEGIN
  INSERT OR IGNORE INTO visibility_stale(app_id, date) VALUES(OLD.app_id, OLD.date);
END;
CREATE TRIGGER IF NOT EXISTS visibility_rows_updated AFTER UPDATE ON visibility_rows BEGIN
  INSERT OR IGNORE INTO visibility_stale(app_id, date) VALUES(OLD.app_id, OLD.date);
  INSERT OR IGNORE INTO visibility_stale(app_id, date) VALUES(NEW.app_id, NEW.date);
END;
)SQL";

// The most rows reserved ahead of a read: the counts are only a hint, and may be damaged.
constexpr int64_t maxReserved = 1'000'000;

bool hasVisibilityPackSchema(SQLite& db) {
    return !db.query("SELECT 1 FROM sqlite_master WHERE type='trigger' AND name='visibility_rows_updated'").empty();
}

void rebuildVisibilityPack(SQLite& db, const std::string& appID, const std::string& day) {
    std::vector<VisibilityRow> rows;
    appendPlainVisibilityRows(db, appID, day, day, rows);
    if (rows.empty()) {
        db.run("DELETE FROM visibility_packs WHERE app_id=? AND date=?", {appID, day});
        return;
    }
    // Rows of an app the store no longer has (written with foreign keys off) get no pack.
    db.run("INSERT OR REPLACE INTO visibility_packs(app_id, date, row_count, pack) SELECT ?, ?, ?, ? "
           "WHERE EXISTS(SELECT 1 FROM apps WHERE id=?)",
           {appID, day, static_cast<int64_t>(rows.size()), SQLite::Blob{VisibilityPack::encode(rows)}, appID});
}

} // namespace

void prepareVisibilityPacks(SQLite& db) {
    if (!hasVisibilityPackSchema(db))
        db.transaction([&] {
            if (hasVisibilityPackSchema(db)) return; // made by another process meanwhile
            db.exec(visibilityPackSchema);
            db.exec("INSERT OR IGNORE INTO visibility_stale(app_id, date) "
                    "SELECT DISTINCT app_id, date FROM visibility_rows");
        });
    if (db.query("SELECT 1 FROM visibility_stale LIMIT 1").empty()) return;
    try {
        db.transaction([&] { rebuildStaleVisibilityPacks(db); });
    } catch (const LumoError&) {
        // Left marked (a busy or read-only file): those days are read from the plain rows meanwhile.
    }
}

void rebuildStaleVisibilityPacks(SQLite& db) {
    std::vector<std::pair<std::string, std::string>> days;
    db.scan("SELECT app_id, date FROM visibility_stale", {}, [&](const SQLite::RowView& row) {
        const auto appID = row.rawText(0), day = row.rawText(1);
        if (appID && day) days.emplace_back(*appID, *day);
    });
    for (const auto& [appID, day] : days)
        rebuildVisibilityPack(db, appID, day);
    db.run("DELETE FROM visibility_stale");
}

std::vector<VisibilityRow> packedVisibilityRows(SQLite& db, const std::string& appID, const std::string& firstDay,
                                                const std::string& lastDay) {
    std::vector<VisibilityRow> rows;
    if (!db.query("SELECT 1 FROM visibility_stale WHERE app_id=? AND date>=? AND date<=? LIMIT 1",
                  {appID, firstDay, lastDay})
             .empty()) {
        appendPlainVisibilityRows(db, appID, firstDay, lastDay, rows);
        return rows;
    }
    // Sized once: growing a year's rows step by step would move them again and again.
    const auto counted = db.query(
        "SELECT TOTAL(row_count) n FROM visibility_packs WHERE app_id=? AND date>=? AND date<=?",
        {appID, firstDay, lastDay});
    const int64_t expected = counted.empty() ? 0 : counted.front().intValue("n").value_or(0);
    rows.reserve(static_cast<size_t>(std::clamp<int64_t>(expected, 0, maxReserved)));
    std::string repaired;
    db.scan("SELECT date, pack FROM visibility_packs WHERE app_id=? AND date>=? AND date<=? ORDER BY date",
            {appID, firstDay, lastDay}, [&](const SQLite::RowView& row) {
                const auto day = row.rawText(0);
                if (!day) return;
                const auto pack = row.rawBlob(1);
                if (pack && VisibilityPack::decode(*pack, row.readableText(0, repaired), rows)) return;
                // A pack of another format or damaged: the day's plain rows answer instead.
                const std::string plainDay(*day);
                appendPlainVisibilityRows(db, appID, plainDay, plainDay, rows);
            });
    return rows;
}

void appendPlainVisibilityRows(SQLite& db, const std::string& appID, const std::string& firstDay,
                               const std::string& lastDay, std::vector<VisibilityRow>& rows) {
    const size_t before = rows.size();
    std::string repaired[3];
    // The covering index keeps both reports' rows of one day, territory and source next to each
    // other, so they are joined here as they stream by. They are read in place, and a text is only
    // copied for a new joined row.
    db.scan("SELECT date, territory, source, impressions, impressions_unique, page_views, "
            "page_views_unique, first_downloads, redownloads FROM visibility_rows "
            "WHERE app_id=? AND date>=? AND date<=? ORDER BY date, territory, source",
            {appID, firstDay, lastDay}, [&](const SQLite::RowView& row) {
                std::string_view key[3];
                for (int column = 0; column < 3; ++column)
                    key[column] = row.readableText(column, repaired[column]);
                if (rows.size() == before || rows.back().date != key[0] || rows.back().territory != key[1] ||
                    rows.back().source != key[2])
                    rows.push_back({std::string(key[0]), std::string(key[1]), std::string(key[2])});
                VisibilityRow& joined = rows.back();
                joined.impressions += row.intValue(3).value_or(0);
                joined.impressionsUnique += row.intValue(4).value_or(0);
                joined.pageViews += row.intValue(5).value_or(0);
                joined.pageViewsUnique += row.intValue(6).value_or(0);
                joined.firstDownloads += row.intValue(7).value_or(0);
                joined.redownloads += row.intValue(8).value_or(0);
            });
}

} // namespace lumo
