#pragma once

#include <string>
#include <string_view>

// The statements of the sync migration's schema. They are known when the program is built, so the
// schema's fingerprint is worked out then too, and a store's open does not hash them again.
namespace lumo::SyncSchema {

inline constexpr std::string_view tables = R"SQL(
CREATE TABLE IF NOT EXISTS sync_state(
  kind TEXT NOT NULL,
  key TEXT NOT NULL,
  hash TEXT NOT NULL,
  synced_at REAL NOT NULL,
  deleted INTEGER NOT NULL DEFAULT 0,
  app TEXT NOT NULL DEFAULT '',
  PRIMARY KEY(kind, key));
CREATE TABLE IF NOT EXISTS listing_history(
  id INTEGER PRIMARY KEY,
  app_id TEXT NOT NULL REFERENCES apps(id) ON DELETE CASCADE,
  locale TEXT NOT NULL,
  observed_at REAL NOT NULL,
  name TEXT,
  subtitle TEXT,
  keywords TEXT,
  UNIQUE(app_id, locale, observed_at));
)SQL";

// The tables whose rows have no natural key, in the order they are migrated.
inline constexpr std::string_view syncedTables[] = {"proposals",     "price_changes", "purchase_drafts",
                                                    "string_drafts", "reviews",       "agent_activity"};

// A random version-4 UUID in lower case, made by the engine for each row it is evaluated for.
inline constexpr std::string_view idExpression =
    "lower(hex(randomblob(4)) || '-' || hex(randomblob(2)) || '-4' || substr(hex(randomblob(2)), 2) || '-' || "
    "substr('89ab', 1 + (abs(random()) % 4), 1) || substr(hex(randomblob(2)), 2) || '-' || hex(randomblob(6)))";

// The statements that give a synced table its identifiers: the column, then (once every row has one)
// a unique index and a trigger that fills the identifier of a row inserted without one.
constexpr std::string idColumn(std::string_view table) {
    return "ALTER TABLE " + std::string(table) + " ADD COLUMN sync_id TEXT";
}

constexpr std::string idIndex(std::string_view table) {
    const std::string name(table);
    return "CREATE UNIQUE INDEX IF NOT EXISTS " + name + "_sync_id ON " + name + "(sync_id)";
}

constexpr std::string idTrigger(std::string_view table) {
    const std::string name(table);
    return "CREATE TRIGGER IF NOT EXISTS " + name + "_sync_id AFTER INSERT ON " + name +
           " WHEN NEW.sync_id IS NULL\nBEGIN UPDATE " + name + " SET sync_id = " + std::string(idExpression) +
           " WHERE rowid = NEW.rowid; END";
}

// Every statement above, for the schema's fingerprint.
constexpr std::string text() {
    std::string text(tables);
    for (const auto table : syncedTables)
        text += idColumn(table) + idIndex(table) + idTrigger(table);
    return text;
}

} // namespace lumo::SyncSchema
