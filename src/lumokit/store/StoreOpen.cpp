#include "store/LumoStore.h"

#include "base/AppFolders.h"
#include "base/LumoError.h"
#include "store/StoreError.h"
#include "store/StoreLastChecks.h"
#include "store/StoreVisibilityPacks.h"
#include "store/SyncSchema.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <span>
#include <string_view>
#include <vector>

namespace lumo {

namespace {

constexpr std::string_view schemaScripts[] = {
    R"SQL(
CREATE TABLE IF NOT EXISTS apps(
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  bundle_id TEXT,
  asc_id TEXT,
  store_id INTEGER,
  primary_locale TEXT NOT NULL DEFAULT 'en-US',
  icon_url TEXT,
  countries TEXT NOT NULL DEFAULT '["us"]',
  added_at REAL NOT NULL);
CREATE TABLE IF NOT EXISTS keywords(
  id INTEGER PRIMARY KEY,
  app_id TEXT NOT NULL REFERENCES apps(id) ON DELETE CASCADE,
  country TEXT NOT NULL,
  term TEXT NOT NULL,
  idea TEXT NOT NULL,
  meaning TEXT,
  sounds TEXT,
  source TEXT NOT NULL DEFAULT 'owner',
  active INTEGER NOT NULL DEFAULT 1,
  added_at REAL NOT NULL,
  UNIQUE(app_id, country, term));
CREATE TABLE IF NOT EXISTS checks(
  id INTEGER PRIMARY KEY,
  keyword_id INTEGER NOT NULL REFERENCES keywords(id) ON DELETE CASCADE,
  checked_at REAL NOT NULL,
  rank INTEGER,
  result_count INTEGER NOT NULL,
  popularity INTEGER NOT NULL,
  difficulty INTEGER NOT NULL,
  top_apps TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS checks_kw ON checks(keyword_id, checked_at DESC, rank);
CREATE TABLE IF NOT EXISTS releases(
  id INTEGER PRIMARY KEY,
  app_id TEXT NOT NULL REFERENCES apps(id) ON DELETE CASCADE,
  version TEXT NOT NULL,
  live_at REAL NOT NULL,
  source TEXT NOT NULL,
  note TEXT,
  UNIQUE(app_id, version));
CREATE TABLE IF NOT EXISTS price_changes(
  id INTEGER PRIMARY KEY,
  app_id TEXT NOT NULL REFERENCES apps(id) ON DELETE CASCADE,
  purchase_id TEXT NOT NULL,
  sku TEXT,
  name TEXT,
  territory TEXT NOT NULL,
  currency TEXT NOT NULL,
  before REAL,
  after REAL NOT NULL,
  changed_at REAL NOT NULL);
CREATE INDEX IF NOT EXISTS price_changes_app ON price_changes(app_id, changed_at);
CREATE TABLE IF NOT EXISTS proposals(
  id INTEGER PRIMARY KEY,
  app_id TEXT NOT NULL REFERENCES apps(id) ON DELETE CASCADE,
  locale TEXT NOT NULL,
  listing TEXT NOT NULL,
  rationale TEXT NOT NULL,
  keywords TEXT NOT NULL,
  status TEXT NOT NULL,
  created_by TEXT NOT NULL,
  created_at REAL NOT NULL,
  decided_at REAL);
CREATE TABLE IF NOT EXISTS app_settings(
  app_id TEXT NOT NULL REFERENCES apps(id) ON DELETE CASCADE,
  key TEXT NOT NULL,
  value TEXT NOT NULL,
  PRIMARY KEY(app_id, key));
CREATE TABLE IF NOT EXISTS string_drafts(
  app_id TEXT NOT NULL REFERENCES apps(id) ON DELETE CASCADE,
  language TEXT NOT NULL,
  key TEXT NOT NULL,
  value TEXT NOT NULL,
  back_translation TEXT,
  created_at REAL NOT NULL,
  PRIMARY KEY(app_id, language, key));
CREATE TABLE IF NOT EXISTS ads_popularity(
  country TEXT NOT NULL,
  term TEXT NOT NULL,
  week TEXT NOT NULL,
  popularity INTEGER,
  tier INTEGER,
  genre TEXT,
  genre_rank INTEGER,
  fetched_at REAL NOT NULL,
  PRIMARY KEY(country, term, week));
CREATE TABLE IF NOT EXISTS ads_top(
  country TEXT NOT NULL,
  genre TEXT NOT NULL,
  week TEXT NOT NULL,
  terms TEXT NOT NULL,
  fetched_at REAL NOT NULL,
  PRIMARY KEY(country, genre, week));
CREATE TABLE IF NOT EXISTS reviews(
  id INTEGER PRIMARY KEY,
  app_id TEXT NOT NULL REFERENCES apps(id) ON DELETE CASCADE,
  subject TEXT NOT NULL,
  reviewer TEXT NOT NULL,
  verdict TEXT NOT NULL,
  back_translation TEXT,
  note TEXT,
  created_at REAL NOT NULL,
  UNIQUE(app_id, subject, reviewer));
)SQL",
    R"SQL(
CREATE TABLE IF NOT EXISTS purchase_drafts(
  id INTEGER PRIMARY KEY,
  app_id TEXT NOT NULL REFERENCES apps(id) ON DELETE CASCADE,
  purchase_id TEXT NOT NULL,
  product_id TEXT NOT NULL,
  kind TEXT NOT NULL,
  locale TEXT NOT NULL,
  name TEXT NOT NULL,
  description TEXT,
  back_translation TEXT,
  status TEXT NOT NULL,
  created_by TEXT NOT NULL,
  created_at REAL NOT NULL,
  decided_at REAL);
)SQL",
    R"SQL(
CREATE TABLE IF NOT EXISTS sales(
  vendor TEXT NOT NULL,
  date TEXT NOT NULL,
  country TEXT NOT NULL,
  sku TEXT NOT NULL,
  parent TEXT,
  apple_id TEXT NOT NULL,
  product_type TEXT NOT NULL,
  units INTEGER NOT NULL,
  proceeds REAL NOT NULL,
  currency TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS sales_day ON sales(vendor, date);
CREATE TABLE IF NOT EXISTS sales_days(
  vendor TEXT NOT NULL,
  date TEXT NOT NULL,
  fetched_at REAL NOT NULL,
  PRIMARY KEY(vendor, date));
CREATE TABLE IF NOT EXISTS settings(
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL);
)SQL",
    R"SQL(
CREATE TABLE IF NOT EXISTS agent_activity(
  id INTEGER PRIMARY KEY,
  at REAL NOT NULL,
  agent TEXT NOT NULL,
  tool TEXT NOT NULL,
  app_id TEXT,
  summary TEXT NOT NULL,
  ok INTEGER NOT NULL,
  step TEXT NOT NULL);
)SQL",
    R"SQL(
CREATE TABLE IF NOT EXISTS visibility_rows(
  app_id TEXT NOT NULL REFERENCES apps(id) ON DELETE CASCADE,
  report TEXT NOT NULL,
  date TEXT NOT NULL,
  territory TEXT NOT NULL,
  source TEXT NOT NULL,
  impressions INTEGER NOT NULL DEFAULT 0,
  impressions_unique INTEGER NOT NULL DEFAULT 0,
  page_views INTEGER NOT NULL DEFAULT 0,
  page_views_unique INTEGER NOT NULL DEFAULT 0,
  first_downloads INTEGER NOT NULL DEFAULT 0,
  redownloads INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY(app_id, report, date, territory, source));
CREATE TABLE IF NOT EXISTS visibility_days(
  app_id TEXT NOT NULL REFERENCES apps(id) ON DELETE CASCADE,
  report TEXT NOT NULL,
  date TEXT NOT NULL,
  processing_date TEXT NOT NULL,
  PRIMARY KEY(app_id, report, date));
CREATE TABLE IF NOT EXISTS visibility_files(
  app_id TEXT NOT NULL REFERENCES apps(id) ON DELETE CASCADE,
  report TEXT NOT NULL,
  instance_id TEXT NOT NULL,
  processing_date TEXT NOT NULL,
  read_at REAL NOT NULL,
  PRIMARY KEY(app_id, instance_id));
)SQL",
};

// Additive column changes, each made when the table lacks the column: table, column, definition.
struct AddedColumn {
    const char* table;
    const char* column;
    const char* definition;
};
constexpr AddedColumn addedColumns[] = {
    {"string_drafts", "created_by", "TEXT NOT NULL DEFAULT 'agent'"},
    {"sales", "version", "TEXT"},
    {"checks", "rival_ranks", "TEXT"},
    {"app_settings", "updated_at", "REAL"},
};

// Indexes of the sales and analytics reads: the versions and first days of one app, one app's rows
// around a release, the days stored before rows had versions, and one app's analytics days (covering,
// in the order they are joined, so a year is read without a sort). Made after the column changes,
// since they index the version column.
constexpr std::string_view readIndexes = R"SQL(
CREATE INDEX IF NOT EXISTS sales_app_version ON sales(vendor, apple_id, version, date, product_type, units);
CREATE INDEX IF NOT EXISTS sales_sku_day ON sales(vendor, sku, date);
CREATE INDEX IF NOT EXISTS sales_parent_day ON sales(vendor, parent, date) WHERE parent IS NOT NULL;
CREATE INDEX IF NOT EXISTS sales_unversioned ON sales(vendor, date) WHERE version IS NULL;
CREATE INDEX IF NOT EXISTS visibility_rows_by_day ON visibility_rows(app_id, date, territory, source, impressions,
  impressions_unique, page_views, page_views_unique, first_downloads, redownloads);
)SQL";

// The apps whose countries list lacks the country of one of their active keywords. Rows whose
// countries text is not a JSON array are left out rather than failing every app. It reads only the
// keywords index: each app's distinct keyword countries are looked up in its list, and only a country
// missing from it is checked for an active keyword.
const char* const appsLackingKeywordCountries = R"SQL(
CASE WHEN json_valid(countries) AND json_type(countries) = 'array'
  THEN EXISTS (SELECT 1 FROM (SELECT DISTINCT k.country AS country FROM keywords k WHERE k.app_id = apps.id) d
    WHERE d.country NOT IN (SELECT value FROM json_each(apps.countries))
      AND EXISTS (SELECT 1 FROM keywords k WHERE k.app_id = apps.id AND k.country = d.country AND k.active = 1))
  ELSE 0 END
)SQL";

// Appends to those apps' countries the countries they lack (in text order).
const char* const countriesBackfill = R"SQL(
UPDATE apps SET countries = (
  SELECT json_group_array(value) FROM (
    SELECT 0 AS part, CAST(key AS INTEGER) AS position, value FROM json_each(apps.countries)
    UNION ALL
    SELECT 1, 0, country FROM (
      SELECT DISTINCT k.country AS country FROM keywords k WHERE k.app_id = apps.id AND k.active = 1) d
    WHERE d.country NOT IN (SELECT value FROM json_each(apps.countries))
    ORDER BY part, position, value))
WHERE )SQL";

// FNV-1a, continued from `hash`: the same value in every build, unlike std::hash.
constexpr uint32_t fnv1a(std::string_view text, uint32_t hash) {
    for (const unsigned char byte : text)
        hash = (hash ^ byte) * 16777619u;
    return hash;
}

// A fingerprint of every schema statement an open may run, kept in the database's user_version.
// Never 0, the value of a database no version has marked.
consteval int32_t fingerprintOfSchema() {
    uint32_t hash = 2166136261u;
    for (const auto script : schemaScripts)
        hash = fnv1a(script, hash);
    for (const auto& added : addedColumns)
        for (const char* part : {added.table, added.column, added.definition})
            hash = fnv1a(part, hash);
    hash = fnv1a(readIndexes, hash);
    SyncSchema::forEachPiece([&hash](std::string_view piece) { hash = fnv1a(piece, hash); });
    return hash == 0 ? 1 : static_cast<int32_t>(hash);
}

constexpr int32_t schemaFingerprint = fingerprintOfSchema();

// The mark this version stamps. A change of the schema statements changes the fingerprint; it is then
// recorded here, and the mark it replaces joins `earlierMarks` with the tables it had, so that this
// program can tell a store it upgrades from one a newer version has changed.
constexpr int32_t schemaMark = -497692099;
static_assert(schemaFingerprint == schemaMark,
              "The schema statements changed: record their fingerprint as schemaMark, and add the mark it "
              "replaces to earlierMarks with the tables it had.");

// The tables of the five schema scripts, which every version made at every open before stores were
// marked: a store that no version marked yet, and has any of them, has them all.
constexpr std::string_view unmarkedTables[] = {
    "apps",           "keywords",        "checks",          "releases",        "price_changes",
    "proposals",      "app_settings",    "string_drafts",   "ads_popularity",  "ads_top",
    "reviews",        "purchase_drafts", "sales",           "sales_days",      "settings",
    "agent_activity", "visibility_rows", "visibility_days", "visibility_files"};

// A mark a store can hold from an earlier version (0: none yet), with the tables a store so marked has.
struct EarlierMark {
    int32_t mark;
    std::span<const std::string_view> tables;
};
constexpr EarlierMark earlierMarks[] = {{0, unmarkedTables}};

// Every table the schema statements make, by the name after each CREATE TABLE.
template <typename Visit> void forEachSchemaTable(Visit&& visit) {
    constexpr std::string_view mark = "CREATE TABLE IF NOT EXISTS ";
    const auto visitScript = [&](std::string_view script) {
        for (auto at = script.find(mark); at != std::string_view::npos; at = script.find(mark, at)) {
            at += mark.size();
            visit(script.substr(at, script.find('(', at) - at));
        }
    };
    for (const auto script : schemaScripts)
        visitScript(script);
    visitScript(SyncSchema::tables);
}

// The tables of the list the database has.
std::vector<std::string> presentTables(SQLite& db, std::span<const std::string_view> tables) {
    std::string sql = "SELECT name FROM sqlite_schema WHERE type='table' AND name IN (";
    for (std::size_t index = 0; index < tables.size(); ++index)
        sql.append(index == 0 ? "'" : ",'").append(tables[index]).push_back('\'');
    sql += ")";
    std::vector<std::string> present;
    for (const auto& row : db.query(sql))
        if (const auto name = row.textValue("name")) present.push_back(*name);
    return present;
}

// Refuses a store this version can't vouch for before anything is written to it: one marked by a
// version newer than this one (whose tables this one may not know, nor overwrite), and one upgraded
// from an earlier mark that lost a table that mark already had. Made again empty, a lost table would
// show an app with no keywords, or take calls unlogged.
void requireKnownSchema(SQLite& db, int64_t mark) {
    const auto earlier = std::find_if(std::begin(earlierMarks), std::end(earlierMarks),
                                      [mark](const EarlierMark& known) { return known.mark == mark; });
    if (earlier == std::end(earlierMarks))
        throw StoreError("Lumo's database at " + db.path() +
                         " was last used by a newer version of Lumo. Update Lumo to open it, or move the "
                         "file aside so Lumo starts a new one.");
    const auto present = presentTables(db, earlier->tables);
    // A store no version marked and that has none of the tables is a new one.
    if (mark == 0 && present.empty()) return;
    if (present.size() != earlier->tables.size()) throw StoreError::damaged(db.path());
}

// A relative path taken against the working folder as it was when the path was first named, once for
// the process, so the database and every place derived from it (its backups, the screenshots beside
// it) stay where it was opened, whatever the working folder becomes.
std::string absoluteDatabasePath(const std::string& path) {
    if (path.empty() || path.starts_with('/') || path == ":memory:") return path;
    static std::mutex mutex;
    static std::map<std::string, std::string> anchored;
    const std::lock_guard lock(mutex);
    const auto [entry, added] = anchored.try_emplace(path, path);
    if (added) {
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(path, error);
        if (!error) {
            // Without "." components; ".." stays, for the system resolves it through links.
            std::filesystem::path cleaned;
            for (const auto& part : absolute)
                if (!part.empty() && part != ".") cleaned /= part;
            entry->second = cleaned.string();
        }
    }
    return entry->second;
}

// A read of how many of the schema's tables the database has, in one look at its catalog.
struct SchemaTableCount {
    std::string sql = "SELECT COUNT(*) AS n FROM sqlite_schema WHERE type='table' AND name IN (";
    int64_t tables = 0;

    SchemaTableCount() {
        forEachSchemaTable([this](std::string_view table) {
            sql += (tables++ == 0 ? "'" : ",'");
            sql.append(table).push_back('\'');
        });
        sql += ")";
    }
};

} // namespace

std::string LumoStore::defaultPath() {
    // An empty value counts as unset: SQLite would take it for a temporary database that vanishes.
    if (const char* override = std::getenv("LUMO_DB"); override && *override)
        return absoluteDatabasePath(AppFolders::expandingTilde(override));
    return AppFolders::data() + "/Lumo.sqlite";
}

std::string LumoStore::path() {
    std::lock_guard lock(mutex_);
    return db_->path();
}

LumoStore::LumoStore(const std::string& path, const Clock& clock)
    : clock_(clock), db_(std::make_unique<SQLite>(absoluteDatabasePath(path))) {
    // Room for the pages an app's keyword screens read (its checks' newest rows and the rank index),
    // so repeated reads come from memory instead of the file.
    db_->exec("PRAGMA cache_size=-65536");
    // The schema statements run only when the database was last brought up to date from other
    // statements: parsing them cost more than all the rest of a server's start. The data steps run at
    // every open.
    const int64_t mark = db_->query("PRAGMA user_version").front().intValue("user_version").value_or(0);
    const bool current = mark == schemaMark;
    if (current)
        requireSchemaTables();
    else
        requireKnownSchema(*db_, mark);
    const bool complete = current || createSchema();
    backfillCountries();
    if (prepareForSync(*db_, absoluteDatabasePath(path), clock_.now(), current) && complete && !current) {
        try {
            db_->exec("PRAGMA user_version=" + std::to_string(schemaMark));
        } catch (const LumoError&) {
            // Unmarked, the next open runs the statements again and finds everything in place.
        }
    }
    prepareVisibilityPacks(*db_);
    prepareLastChecks(*db_);
}

void LumoStore::requireSchemaTables() {
    static const SchemaTableCount count;
    // Made again empty, a lost table would show an app with no keywords, or take calls unlogged.
    if (db_->query(count.sql).front().intValue("n") != count.tables) throw StoreError::damaged(db_->path());
}

bool LumoStore::createSchema() {
    for (const auto script : schemaScripts) db_->exec(script);
    bool complete = true;
    for (const auto& added : addedColumns) {
        // Looked up first: a refused ALTER makes the engine read the whole schema again.
        if (db_->hasColumn(added.table, added.column)) continue;
        try {
            db_->exec(std::string("ALTER TABLE ") + added.table + " ADD COLUMN " + added.column + " " +
                      added.definition);
        } catch (const LumoError&) {
            complete = false;
        }
    }
    db_->exec(readIndexes);
    return complete;
}

void LumoStore::backfillCountries() {
    try {
        // Looked for first: the check costs the engine a fraction of compiling the update.
        const std::string check =
            std::string("SELECT 1 FROM apps WHERE ") + appsLackingKeywordCountries + " LIMIT 1";
        if (db_->query(check).empty()) return;
        db_->exec(std::string(countriesBackfill) + appsLackingKeywordCountries);
    } catch (const LumoError&) {
    }
}

} // namespace lumo
