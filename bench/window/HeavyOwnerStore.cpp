// A heavy owner's store, grown from the sample store with plain SQL in one transaction: each copy of
// the busiest app is the same app again under its own id, store id and SKU, every row of it copied
// (its drafts keep their reviews, renumbered), and a second year is the first one again, a year
// earlier.
#include "HeavyOwnerStore.h"

#include "SampleStore.h"
#include "store/LumoStore.h"
#include "support/BenchDatabase.h"

#include <algorithm>
#include <cstdint>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace lumo::bench {

namespace {

constexpr int64_t yearSeconds = 364 * 86'400; // whole weeks, so weekdays stay weekdays
constexpr const char* busiestSKU = "CHESSCLOCKPRO";
constexpr int64_t firstCopyStoreID = 1'460'000'000;

// Bound as ?1 the copy's app id, ?2 its number, ?3 its SKU, ?4 its App Store id. The app row first:
// every other row refers to it.
const char* const copyApp =
    "INSERT INTO apps(id,name,bundle_id,asc_id,store_id,primary_locale,icon_url,countries,added_at) "
    "SELECT ?1, name || ' ' || ?2, 'com.vantor.sample.' || ?1, NULL, ?4, primary_locale, icon_url, "
    "countries, "
    "added_at FROM apps WHERE id='chess'";
const char* const copyRows[] = {
    "INSERT INTO keywords(app_id,country,term,idea,meaning,sounds,source,active,added_at) "
    "SELECT ?1, country, term, idea, meaning, sounds, source, active, added_at FROM keywords "
    "WHERE app_id='chess' ORDER BY id",
    "INSERT INTO checks(keyword_id,checked_at,rank,result_count,popularity,difficulty,top_apps,rival_ranks) "
    "SELECT n.id, c.checked_at, c.rank, c.result_count, c.popularity, c.difficulty, c.top_apps, "
    "c.rival_ranks "
    "FROM checks c JOIN keywords o ON o.id=c.keyword_id JOIN keywords n ON n.app_id=?1 AND "
    "n.country=o.country "
    "AND n.term=o.term WHERE o.app_id='chess' ORDER BY c.id",
    "INSERT INTO releases(app_id,version,live_at,source,note) "
    "SELECT ?1, version, live_at, source, note FROM releases WHERE app_id='chess'",
    "INSERT INTO price_changes(app_id,purchase_id,sku,name,territory,currency,before,after,changed_at) "
    "SELECT ?1, purchase_id, sku, name, territory, currency, before, after, changed_at FROM price_changes "
    "WHERE app_id='chess' ORDER BY id",
    "INSERT INTO app_settings(app_id,key,value,updated_at) SELECT ?1, key, "
    "CASE key WHEN 'sku' THEN ?3 ELSE value END, updated_at FROM app_settings WHERE app_id='chess'",
    "INSERT INTO string_drafts(app_id,language,key,value,back_translation,created_at,created_by) "
    "SELECT ?1, language, key, value, back_translation, created_at, created_by FROM string_drafts "
    "WHERE app_id='chess' ORDER BY rowid",
    "INSERT INTO reviews(app_id,subject,reviewer,verdict,back_translation,note,created_at) SELECT ?1, "
    "CASE WHEN subject LIKE 'proposal:%' THEN 'proposal:' || "
    "(SELECT copy FROM copied_drafts WHERE kind='proposal' AND id=CAST(substr(subject, 10) AS INTEGER)) "
    "WHEN subject LIKE 'purchase:%' THEN 'purchase:' || "
    "(SELECT copy FROM copied_drafts WHERE kind='purchase' AND id=CAST(substr(subject, 10) AS INTEGER)) "
    "ELSE subject END, reviewer, verdict, back_translation, note, created_at FROM reviews "
    "WHERE app_id='chess' ORDER BY id",
    "INSERT INTO agent_activity(at,agent,tool,app_id,summary,ok,step) "
    "SELECT at, agent, tool, ?1, summary, ok, step FROM agent_activity WHERE app_id='chess' ORDER BY id",
    "INSERT INTO visibility_rows SELECT ?1, report, date, territory, source, impressions, "
    "impressions_unique, "
    "page_views, page_views_unique, first_downloads, redownloads FROM visibility_rows WHERE app_id='chess'",
    "INSERT INTO visibility_days SELECT ?1, report, date, processing_date FROM visibility_days "
    "WHERE app_id='chess'",
    "INSERT INTO visibility_files SELECT ?1, report, instance_id, processing_date, read_at FROM "
    "visibility_files "
    "WHERE app_id='chess'",
    // The app's downloads under its own SKU and id, its purchase's under the purchase's SKU and id
    // with the copy's number added.
    "INSERT INTO sales(vendor,date,country,sku,parent,apple_id,product_type,units,proceeds,currency,version) "
    "SELECT vendor, date, country, CASE WHEN parent IS NULL THEN ?3 ELSE sku || ?2 END, "
    "CASE WHEN parent IS NULL THEN NULL ELSE ?3 END, CASE WHEN parent IS NULL THEN ?4 ELSE apple_id || ?2 "
    "END, "
    "product_type, units, proceeds, currency, version FROM sales WHERE sku='CHESSCLOCKPRO' "
    "OR parent='CHESSCLOCKPRO'",
};

// The busiest app's year before the sample's: its checks (without the top apps, which only the
// newest checks keep), sales and visibility rows a year earlier.
const char* const earlierYearStatements[] = {
    "INSERT INTO checks(keyword_id,checked_at,rank,result_count,popularity,difficulty,top_apps,rival_ranks) "
    "SELECT c.keyword_id, c.checked_at - ?1, c.rank, c.result_count, c.popularity, c.difficulty, '[]', "
    "c.rival_ranks FROM checks c JOIN keywords k ON k.id=c.keyword_id WHERE k.app_id='chess' ORDER BY c.id",
    "INSERT INTO sales SELECT vendor, date(date, '-364 days'), country, sku, parent, apple_id, product_type, "
    "units, proceeds, currency, version FROM sales",
    "INSERT OR IGNORE INTO sales_days SELECT vendor, date(date, '-364 days'), fetched_at FROM sales_days",
    "INSERT OR IGNORE INTO visibility_rows SELECT app_id, report, date(date, '-364 days'), territory, "
    "source, "
    "impressions, impressions_unique, page_views, page_views_unique, first_downloads, redownloads "
    "FROM visibility_rows WHERE app_id='chess'",
    "INSERT OR IGNORE INTO visibility_days SELECT app_id, report, date(date, '-364 days'), processing_date "
    "FROM visibility_days WHERE app_id='chess'",
};

class Bound {
public:
    Bound(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~Bound() { sqlite3_finalize(statement_); }
    Bound(const Bound&) = delete;
    Bound& operator=(const Bound&) = delete;

    Bound& text(int index, const std::string& value) {
        sqlite3_bind_text(statement_, index, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Bound& integer(int index, int64_t value) {
        sqlite3_bind_int64(statement_, index, value);
        return *this;
    }
    int parameters() const { return sqlite3_bind_parameter_count(statement_); }
    // Steps through every row; the ids of the first column, when it has any.
    std::vector<int64_t> run() {
        std::vector<int64_t> ids;
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(statement_)) == SQLITE_ROW)
            ids.push_back(sqlite3_column_int64(statement_, 0));
        if (step != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
        sqlite3_reset(statement_);
        return ids;
    }

private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

// Copies the busiest app's drafts of one table row by row, noting each copy's new id, so that the
// copied reviews name the copied drafts.
void copyDrafts(sqlite3* db, const std::string& app, const char* kind, const char* table,
                const char* columns) {
    const std::string ids = std::string("SELECT id FROM ") + table + " WHERE app_id='chess' ORDER BY id";
    const std::string copy = std::string("INSERT INTO ") + table + "(app_id," + columns + ") SELECT ?1," +
                             columns + " FROM " + table + " WHERE id=?2";
    Bound insert(db, copy.c_str());
    Bound note(db, "INSERT INTO copied_drafts(kind,id,copy) VALUES(?1,?2,last_insert_rowid())");
    for (const int64_t id : Bound(db, ids.c_str()).run()) {
        insert.text(1, app).integer(2, id).run();
        note.text(1, kind).integer(2, id).run();
    }
}

void runCopy(sqlite3* db, const char* sql, const std::string& app, int number) {
    Bound statement(db, sql);
    statement.text(1, app);
    if (statement.parameters() >= 2) statement.integer(2, number);
    if (statement.parameters() >= 3) statement.text(3, busiestSKU + std::to_string(number));
    if (statement.parameters() >= 4) statement.integer(4, firstCopyStoreID + number);
    statement.run();
}

void copyBusiestApp(sqlite3* db, int number) {
    const std::string app = "chess-" + std::to_string(number);
    runCopy(db, copyApp, app, number);
    exec(db, "DELETE FROM copied_drafts");
    copyDrafts(db, app, "proposal", "proposals",
               "locale,listing,rationale,keywords,status,created_by,created_at,decided_at");
    copyDrafts(
        db, app, "purchase", "purchase_drafts",
        "purchase_id,product_id,kind,locale,name,description,back_translation,status,created_by,created_at,"
        "decided_at");
    for (const char* sql : copyRows)
        runCopy(db, sql, app, number);
}

void addEarlierYear(sqlite3* db) {
    for (const char* sql : earlierYearStatements) {
        Bound statement(db, sql);
        if (statement.parameters() > 0) statement.integer(1, yearSeconds);
        statement.run();
    }
}

} // namespace

HeavyOwnerShape HeavyOwnerShape::times(int times) {
    HeavyOwnerShape shape;
    shape.years = times >= 50 ? 2 : 1;
    shape.busyApps = std::max(1, times / shape.years);
    return shape;
}

void writeHeavyOwnerStore(const std::string& path, const HeavyOwnerShape& shape, double now) {
    sample::writeSampleStore(path, now);
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
        throw std::runtime_error("the sample store did not open");
    try {
        exec(db,
             "PRAGMA synchronous=OFF; PRAGMA cache_size=-262144; PRAGMA foreign_keys=ON; BEGIN; "
             "CREATE TEMP TABLE copied_drafts(kind TEXT, id INTEGER, copy INTEGER, PRIMARY KEY(kind, id))");
        if (shape.years > 1) addEarlierYear(db);
        for (int number = 2; number <= shape.busyApps; ++number)
            copyBusiestApp(db, number);
        exec(db, "COMMIT; PRAGMA wal_checkpoint(TRUNCATE)");
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
    // The store builds the visibility packs of the copied rows as it opens.
    LumoStore opened(path);
}

} // namespace lumo::bench
