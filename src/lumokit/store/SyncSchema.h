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
// a unique index and a trigger that fills the identifier of a row inserted without one. "{table}"
// stands for the table's name and "{id}" for `idExpression`.
inline constexpr std::string_view idColumnStatement = "ALTER TABLE {table} ADD COLUMN sync_id TEXT";
inline constexpr std::string_view idIndexStatement =
    "CREATE UNIQUE INDEX IF NOT EXISTS {table}_sync_id ON {table}(sync_id)";
inline constexpr std::string_view idTriggerStatement =
    "CREATE TRIGGER IF NOT EXISTS {table}_sync_id AFTER INSERT ON {table} WHEN NEW.sync_id IS NULL\n"
    "BEGIN UPDATE {table} SET sync_id = {id} WHERE rowid = NEW.rowid; END";

// The statement for the table, piece by piece: the text between the stand-ins and what each stands
// for. Without a string built, so that the fingerprint is worked out when the program is built.
template <typename Visit>
constexpr void forEachPiece(std::string_view statement, std::string_view table, Visit&& visit) {
    constexpr std::string_view tableMark = "{table}", idMark = "{id}";
    while (!statement.empty()) {
        const auto mark = statement.find('{');
        visit(statement.substr(0, mark));
        if (mark == std::string_view::npos) return;
        statement.remove_prefix(mark);
        const bool isTable = statement.starts_with(tableMark);
        visit(isTable ? table : idExpression);
        statement.remove_prefix(isTable ? tableMark.size() : idMark.size());
    }
}

// Every statement above, piece by piece, for the schema's fingerprint.
template <typename Visit> constexpr void forEachPiece(Visit&& visit) {
    visit(tables);
    for (const auto table : syncedTables)
        for (const auto statement : {idColumnStatement, idIndexStatement, idTriggerStatement})
            forEachPiece(statement, table, visit);
}

inline std::string statementFor(std::string_view statement, std::string_view table) {
    std::string text;
    forEachPiece(statement, table, [&](std::string_view piece) { text += piece; });
    return text;
}

inline std::string idColumn(std::string_view table) {
    return statementFor(idColumnStatement, table);
}

inline std::string idIndex(std::string_view table) {
    return statementFor(idIndexStatement, table);
}

inline std::string idTrigger(std::string_view table) {
    return statementFor(idTriggerStatement, table);
}

} // namespace lumo::SyncSchema
