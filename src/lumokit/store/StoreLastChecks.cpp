#include "store/StoreLastChecks.h"

#include "base/LumoError.h"

namespace lumo {

namespace {

// Made together, the triggers last: a store that has the last trigger has all of it. A keyword's
// checks go with it, so its removal drops its app's row whichever order the engine takes.
const char* const lastCheckSchema = R"SQL(
CREATE TABLE IF NOT EXISTS app_last_checks(
  app_id TEXT PRIMARY KEY,
  checked_at REAL) WITHOUT ROWID;
CREATE TRIGGER IF NOT EXISTS app_last_checks_check_added AFTER INSERT ON checks BEGIN
  UPDATE app_last_checks SET checked_at=NEW.checked_at
  WHERE app_id=(SELECT app_id FROM keywords WHERE id=NEW.keyword_id)
    AND (checked_at IS NULL OR checked_at<NEW.checked_at);
END;
CREATE TRIGGER IF NOT EXISTS app_last_checks_check_removed AFTER DELETE ON checks BEGIN
  DELETE FROM app_last_checks WHERE app_id=(SELECT app_id FROM keywords WHERE id=OLD.keyword_id)
    AND checked_at<=OLD.checked_at;
END;
CREATE TRIGGER IF NOT EXISTS app_last_checks_check_changed AFTER UPDATE OF keyword_id, checked_at ON checks BEGIN
  DELETE FROM app_last_checks
  WHERE app_id IN (SELECT app_id FROM keywords WHERE id IN (OLD.keyword_id, NEW.keyword_id));
END;
CREATE TRIGGER IF NOT EXISTS app_last_checks_keyword_moved AFTER UPDATE OF app_id ON keywords BEGIN
  DELETE FROM app_last_checks WHERE app_id IN (OLD.app_id, NEW.app_id);
END;
CREATE TRIGGER IF NOT EXISTS app_last_checks_app_removed AFTER DELETE ON apps BEGIN
  DELETE FROM app_last_checks WHERE app_id=OLD.id;
END;
CREATE TRIGGER IF NOT EXISTS app_last_checks_keyword_removed AFTER DELETE ON keywords BEGIN
  DELETE FROM app_last_checks WHERE app_id=OLD.app_id;
END;
)SQL";

const char* const appsWithoutRow = "FROM apps a WHERE a.id NOT IN (SELECT app_id FROM app_last_checks)";

bool hasLastCheckSchema(SQLite& db) {
    return !db.query("SELECT 1 FROM sqlite_master WHERE type='trigger' AND "
                     "name='app_last_checks_keyword_removed'")
                .empty();
}

} // namespace

void prepareLastChecks(SQLite& db) {
    try {
        if (!hasLastCheckSchema(db))
            db.transaction([&] {
                if (!hasLastCheckSchema(db)) db.exec(lastCheckSchema); // or made by another process meanwhile
            });
        if (db.query(std::string("SELECT 1 ") + appsWithoutRow + " LIMIT 1").empty()) return;
        // Inside the write lock, so no check lands between the reading and the row.
        db.transaction([&] {
            db.run(std::string("INSERT OR REPLACE INTO app_last_checks(app_id, checked_at) SELECT a.id, "
                               "(SELECT MAX((SELECT MAX(checked_at) FROM checks WHERE keyword_id=k.id)) "
                               "FROM keywords k WHERE k.app_id=a.id) ") +
                   appsWithoutRow);
        });
    } catch (const LumoError&) {
        // Left as it is (a busy or read-only file): the apps without a row are read from their checks.
    }
}

std::optional<std::optional<double>> keptLastCheck(SQLite& db, const std::string& appID) {
    try {
        const auto rows = db.query("SELECT checked_at t FROM app_last_checks WHERE app_id=?", {appID});
        if (rows.empty()) return std::nullopt;
        return rows.front().doubleValue("t");
    } catch (const LumoError&) {
        return std::nullopt; // a store that could not make the table
    }
}

} // namespace lumo
