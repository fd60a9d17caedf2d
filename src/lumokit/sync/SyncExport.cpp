/*
 * Turns the store's rows into sync records, kind by kind, and hands them in batches to a sink. The
 * per-kind functions run the queries and write each row's content into a KindExporter, which
 * leaves times, canonical content and hashes to worker threads while it reads on. Checks go
 * through several connections where possible. Proposals and purchase drafts also fill maps from
 * row id to sync id, so they have to run before reviews, whose subjects are rewritten through
 * those maps.
 */
#include "sync/SyncStore.h"

#include "account/SyncTime.h"
#include "base/PathName.h"
#include "store/LumoStore.h"
#include "sync/ParallelExport.h"
#include "sync/SyncContentWriter.h"
#include "sync/SyncKind.h"

#include <algorithm>
#include <charconv>
#include <future>
#include <limits>
#include <thread>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace lumo {

namespace {

using Row = SQLite::Row;

const std::string epochText = "1970-01-01T00:00:00.000Z";
// Records finished together; the work of one batch is shared among the workers.
constexpr size_t exportBatchSize = 4096;
constexpr size_t exportWorkers = 4;

std::string exportTextOrEmpty(const Row& row, std::string_view column) {
    return row.textValue(column).value_or("");
}

// For times that are required in the content or form part of a key: a missing one becomes the
// epoch text instead of a gap.
std::string timeNeverEmpty(const Row& row, std::string_view column) {
    const auto time = row.doubleValue(column);
    return time ? SyncTime::string(*time) : epochText;
}

// A flag whose whole part is 1 is on; "default on" also reads a missing or non-number value as on.
bool exportFlag(const Row& row, std::string_view column, bool defaultOn) {
    const auto number = row.intValue(column);
    return number ? *number == 1 : defaultOn;
}

// A missing time counts as 0, so the record still gets an updatedAt.
double recordTime(const Row& row, std::string_view column) { return row.doubleValue(column).value_or(0); }

std::string joinedKey(std::initializer_list<std::string_view> parts) {
    std::string key;
    // Tracked apart from key.empty() so that an empty first part keeps its place: "", "us" and
    // "chess" give "|us|chess", not "us|chess".
    bool first = true;
    for (const auto part : parts) {
        if (!first) key += '|';
        first = false;
        key += part;
    }
    return key;
}

// Finishes the content and time of every record of the batch and hashes it, sharing the work among
// a few threads; the reading thread only copies the columns.
void finishExportedRecords(std::vector<SyncEnvelope>& records, std::vector<SyncContentWriter>& contents,
                           const std::vector<double>& times) {
    // Works on a half-open range. The ranges handed out below don't overlap, so the threads share
    // the vectors without a lock. The content must be set before its hash is taken.
    const auto finishRange = [&](size_t from, size_t to) {
        for (size_t index = from; index < to; ++index) {
            records[index].updatedAt = SyncTime::string(times[index]);
            records[index].content = SyncJSON::canonical(contents[index].finish());
            records[index].hash = records[index].content.contentHash();
        }
    };
    const size_t count = records.size();
    // At most four threads, and fewer for small batches: 300 records allow 300 / 256 + 1 = 2, and
    // 1000 allow 4. hardware_concurrency may answer 0, which the clamp raises to 1.
    const size_t workers = std::clamp<size_t>(std::min<size_t>(std::thread::hardware_concurrency(), exportWorkers),
                                              1, count / 256 + 1);
    // Rounded up so that no record is left over. With 601 records and 3 workers the share is 201,
    // giving 0 to 201, 201 to 402 and 402 to 601; the min with count cuts the last range.
    const size_t share = (count + workers - 1) / workers;
    std::vector<std::future<void>> others;
    for (size_t worker = 1; worker < workers; ++worker)
        others.push_back(std::async(std::launch::async, finishRange, std::min(worker * share, count),
                                    std::min((worker + 1) * share, count)));
    finishRange(0, std::min(share, count));
    // get passes on an exception from a worker. If the first share throws before this, the
    // futures' destructors still wait for the threads, which use the caller's vectors.
    for (auto& other : others) other.get();
}

// Reads one kind's rows into records and hands them over finished and hashed, batch by batch.
// While the workers finish one batch, the reading thread fills the next.
class KindExporter {
public:
    KindExporter(SQLite& db, const SyncStore::EnvelopeBatch& sink) : db_(db), sink_(sink) {
        for (auto& batch : batches_) batch.reserve(exportBatchSize);
    }

    template <typename Build>
    void each(std::string_view sql, Build&& build) {
        db_.forEach(sql, {}, [&](const Row& row) {
            auto& contents = contents_[filling_];
            // The row's content goes to the slot the next add will claim. When build returns
            // without add, the batch size hasn't moved, and the following row clears and reuses
            // the same slot.
            const size_t index = batches_[filling_].size();
            if (contents.size() <= index) contents.resize(index + 1);
            contents[index].clear();
            build(row, contents[index]);
        });
    }

    // As each, with the columns read in place by position: for kinds whose rows are long.
    template <typename Build>
    void scan(std::string_view sql, const SQLite::Values& values, Build&& build) {
        db_.scan(sql, values, [&](const SQLite::RowView& row) {
            auto& contents = contents_[filling_];
            const size_t index = batches_[filling_].size();
            if (contents.size() <= index) contents.resize(index + 1);
            contents[index].clear();
            build(row, contents[index]);
        });
    }

    // The record whose content was just written.
    void add(std::string_view kind, std::string key, std::string app, double time) {
        // Content must be complete before add: the record that fills the batch starts the workers
        // on it at once, and a later write to the content would race with them.
        SyncEnvelope& record = batches_[filling_].emplace_back();
        record.kind = kind;
        record.key = std::move(key);
        record.app = std::move(app);
        times_[filling_].push_back(time);
        if (batches_[filling_].size() >= exportBatchSize) startFinishing();
    }

    // Hands over every record read so far.
    void finish() {
        // The first call passes on the batch still being finished and starts the last, partly
        // filled one; the second waits for that one and passes it on. With nothing read since an
        // earlier finish, both do nothing.
        startFinishing();
        handOverFinished();
    }

private:
    void startFinishing() {
        // There are two slots, so the other one has to be handed over and emptied before reading
        // can move into it.
        handOverFinished();
        if (batches_[filling_].empty()) return;
        // Copied because filling_ flips while the task may still be running.
        const size_t slot = filling_;
        finishing_ = std::async(std::launch::async, [this, slot] {
            finishExportedRecords(batches_[slot], contents_[slot], times_[slot]);
        });
        filling_ = 1 - filling_;
    }

    void handOverFinished() {
        // valid is false before the first batch and after get, so a batch can't be handed over
        // twice.
        if (!finishing_.valid()) return;
        // Waits for the workers and rethrows what they threw, before the sink sees the batch.
        finishing_.get();
        auto& finished = batches_[1 - filling_];
        // The sink runs on the reading thread and may move records out; clear then readies the
        // slot for the next batch.
        sink_(finished);
        finished.clear();
        times_[1 - filling_].clear();
    }

    SQLite& db_;
    const SyncStore::EnvelopeBatch& sink_;
    std::vector<SyncEnvelope> batches_[2];
    std::vector<SyncContentWriter> contents_[2]; // one per record of each batch, reused
    std::vector<double> times_[2];                // each record's time, formatted by the workers
    size_t filling_ = 0;
    std::future<void> finishing_; // last, so a failing read waits for the workers before the batches go
};

void exportApps(KindExporter& kinds) {
    kinds.each("SELECT * FROM apps ORDER BY id", [&](const Row& row, SyncContentWriter& content) {
        const std::string id = exportTextOrEmpty(row, "id");
        content.text("name", row["name"]);
        content.text("bundleId", row["bundle_id"]);
        content.text("ascId", row["asc_id"]);
        content.integer("storeId", row.intValue("store_id"));
        content.text("primaryLocale", row["primary_locale"]);
        content.json("countries", row["countries"], "[]");
        content.string("addedAt", timeNeverEmpty(row, "added_at"));
        // The id serves as both key and app, so a filter by app finds the app's own record too.
        kinds.add("app", id, id, recordTime(row, "added_at"));
    });
}

void exportKeywords(KindExporter& kinds) {
    kinds.each("SELECT * FROM keywords ORDER BY id", [&](const Row& row, SyncContentWriter& content) {
        std::string app = exportTextOrEmpty(row, "app_id");
        const std::string country = exportTextOrEmpty(row, "country");
        const std::string term = exportTextOrEmpty(row, "term");
        content.string("country", country);
        content.string("term", term);
        content.text("idea", row["idea"]);
        content.text("meaning", row["meaning"]);
        content.text("sounds", row["sounds"]);
        content.text("source", row["source"]);
        content.boolean("active", exportFlag(row, "active", true));
        content.time("addedAt", row.doubleValue("added_at"));
        // Built in its own statement: the order in which arguments are evaluated isn't fixed, so
        // joining inside the add call could read app after it was moved from. The other joined
        // keys that begin with an app follow the same pattern.
        std::string key = joinedKey({app, country, term});
        kinds.add("keyword", std::move(key), std::move(app), recordTime(row, "added_at"));
    });
}

// What a check's record takes from its keyword: read once per export, not once per check.
struct CheckKeyword {
    std::string app;
    std::string country;
    std::string term;
    std::string keyPrefix; // "app|country|term|", to which the check time is added
};

// Looks up keywords by row id in memory, in place of a SQL join for each check.
class CheckKeywords {
public:
    // Reads every keyword on `db`, as a check's join with its keyword would read it.
    void read(SQLite& db) {
        // exportChecks may read twice, first on a snapshot and then on its own connection;
        // clearing keeps the first set from mixing into the second.
        byID_.clear();
        db.scan("SELECT id, app_id, country, term FROM keywords", {}, [&](const SQLite::RowView& row) {
            const auto id = row.intValue(0);
            if (!id) return;
            std::string repaired[3];
            CheckKeyword keyword{std::string(row.readableText(1, repaired[0])),
                                 std::string(row.readableText(2, repaired[1])),
                                 std::string(row.readableText(3, repaired[2])),
                                 {}};
            // Gives "a1|us|chess|" for app a1, country us and term chess, with the closing
            // separator already there for the time.
            for (const std::string* part : {&keyword.app, &keyword.country, &keyword.term}) {
                keyword.keyPrefix += *part;
                keyword.keyPrefix += '|';
            }
            byID_.emplace(*id, std::move(keyword));
        });
    }

    // The keyword the check's keyword id names; none where the join finds none (no such keyword, or
    // an id that is not a whole number).
    const CheckKeyword* find(const SQLite::RowView& row, int column) const {
        const auto id = row.intValue(column);
        // The comparison turns away ids with a fraction: a value of 3.5 taken as the whole number
        // 3 differs from 3.0 and names no keyword.
        if (!id || row.doubleValue(column) != static_cast<double>(*id)) return nullptr;
        const auto found = byID_.find(*id);
        return found == byID_.end() ? nullptr : &found->second;
    }

private:
    std::unordered_map<int64_t, CheckKeyword> byID_;
};

// Writes a check's content, key, app and updatedAt (its check time) over what the record held;
// gives the time, or none when the check's keyword is not there.
std::optional<double> writeCheck(const CheckKeywords& keywords, const SQLite::RowView& row, SyncContentWriter& content,
                                 SyncEnvelope& record) {
    // Columns are read by position, from 0 for keyword_id to 7 for top_apps, so this function and
    // the select in exportChecks have to change together.
    const CheckKeyword* keyword = keywords.find(row, 0);
    if (!keyword) return std::nullopt;
    record.app = keyword->app;
    const auto time = row.doubleValue(1);
    // append adds to what is there, so a record used before has to be cleared first. The resulting
    // text goes into updatedAt, the content and the end of the key, so the three agree.
    record.updatedAt.clear();
    SyncTime::append(record.updatedAt, time.value_or(0));
    content.string("country", keyword->country);
    content.string("term", keyword->term);
    content.string("checkedAt", record.updatedAt);
    content.integer("rank", row.intValue(2));
    content.integer("resultCount", row.intValue(3));
    content.integer("popularity", row.intValue(4));
    content.integer("difficulty", row.intValue(5));
    content.json("rivalRanks", row.rawText(6), "null");
    content.json("topApps", row.rawText(7), "[]");
    record.key = keyword->keyPrefix;
    record.key += record.updatedAt;
    return time.value_or(0);
}

// Records of earlier kinds are handed over first, because the parallel run gives its batches
// straight to the sink and would otherwise overtake them. That is why the sink is passed in beside
// kinds.
void exportChecks(KindExporter& kinds, SQLite& db, const SyncStore::EnvelopeBatch& sink,
                  ExportReaders readers) {
    // Read in place: the top apps are most of every row.
    constexpr std::string_view select =
        "SELECT keyword_id, checked_at, rank, result_count, popularity, difficulty, rival_ranks, top_apps "
        "FROM checks WHERE id BETWEEN ?1 AND ?2 ORDER BY id";
    CheckKeywords keywords;
    // Checks are most of a store: several connections read them at once where the store allows it.
    kinds.finish();
    // If the store allows no parallel reading, or the run returns false, the code below reads the
    // checks over the one connection.
    if (ParallelExport::available(db) &&
        ParallelExport::run(
            db, "checks", select, "check", [&](SQLite& snapshot) { keywords.read(snapshot); },
            [&](const SQLite::RowView& row, SyncContentWriter& content, SyncEnvelope& record) {
                return writeCheck(keywords, row, content, record).has_value();
            },
            sink, readers))
        return;
    keywords.read(db);
    // The full id range makes the ranged select cover the whole table.
    kinds.scan(select, {std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()},
               [&](const SQLite::RowView& row, SyncContentWriter& content) {
                   // Carries the key and app to add; its updatedAt isn't passed on, as the workers
                   // format the returned time again.
                   SyncEnvelope record;
                   if (const auto time = writeCheck(keywords, row, content, record))
                       kinds.add("check", std::move(record.key), std::move(record.app), *time);
               });
}

void exportReleases(KindExporter& kinds) {
    kinds.each("SELECT * FROM releases ORDER BY id", [&](const Row& row, SyncContentWriter& content) {
        std::string app = exportTextOrEmpty(row, "app_id");
        const std::string version = exportTextOrEmpty(row, "version");
        content.string("version", version);
        content.time("liveAt", row.doubleValue("live_at"));
        content.text("source", row["source"]);
        content.text("note", row["note"]);
        std::string key = joinedKey({app, version});
        // A release without a live date still syncs, with time 0.
        kinds.add("release", std::move(key), std::move(app), recordTime(row, "live_at"));
    });
}

// A draft's time: when it was decided, else when it was written.
double draftTime(const Row& row) {
    return row.doubleValue("decided_at").value_or(recordTime(row, "created_at"));
}

void noteSyncID(const Row& row, std::unordered_map<int64_t, std::string>& ids) {
    const auto id = row["id"];
    // An id not stored as an integer isn't noted, as subjects are looked up by whole row ids. Both
    // callers select rows that have a sync id.
    if (const auto* number = std::get_if<int64_t>(&id.raw())) ids[*number] = exportTextOrEmpty(row, "sync_id");
}

void exportProposals(KindExporter& kinds, std::unordered_map<int64_t, std::string>& ids) {
    // Rows without a sync id are left out, because the sync id is the record's key; the other
    // queries with this condition use it the same way.
    kinds.each("SELECT * FROM proposals WHERE sync_id IS NOT NULL ORDER BY id",
               [&](const Row& row, SyncContentWriter& content) {
                   noteSyncID(row, ids);
                   std::string app = exportTextOrEmpty(row, "app_id");
                   content.string("appId", app);
                   content.text("locale", row["locale"]);
                   content.json("listing", row["listing"], "null");
                   content.text("rationale", row["rationale"]);
                   content.json("keywords", row["keywords"], "[]");
                   content.text("status", row["status"]);
                   content.text("createdBy", row["created_by"]);
                   content.time("createdAt", row.doubleValue("created_at"));
                   content.time("decidedAt", row.doubleValue("decided_at"));
                   kinds.add("proposal", exportTextOrEmpty(row, "sync_id"), std::move(app), draftTime(row));
               });
}

void exportListings(KindExporter& kinds) {
    kinds.each("SELECT * FROM listing_history ORDER BY id", [&](const Row& row, SyncContentWriter& content) {
        std::string app = exportTextOrEmpty(row, "app_id");
        const std::string locale = exportTextOrEmpty(row, "locale");
        // One text for both content and key. An observation without a time gets the epoch text, so
        // its key keeps three parts.
        const std::string observedAt = timeNeverEmpty(row, "observed_at");
        content.string("locale", locale);
        content.string("observedAt", observedAt);
        content.text("name", row["name"]);
        content.text("subtitle", row["subtitle"]);
        content.text("keywords", row["keywords"]);
        std::string key = joinedKey({app, locale, observedAt});
        kinds.add("listing", std::move(key), std::move(app), recordTime(row, "observed_at"));
    });
}

void exportPriceChanges(KindExporter& kinds) {
    kinds.each("SELECT * FROM price_changes WHERE sync_id IS NOT NULL ORDER BY id",
               [&](const Row& row, SyncContentWriter& content) {
                   content.text("purchaseId", row["purchase_id"]);
                   content.text("sku", row["sku"]);
                   content.text("name", row["name"]);
                   content.text("territory", row["territory"]);
                   content.text("currency", row["currency"]);
                   content.real("before", row.doubleValue("before"));
                   content.real("after", row.doubleValue("after"));
                   content.time("changedAt", row.doubleValue("changed_at"));
                   // The app travels in the envelope and isn't part of the content, so it doesn't
                   // affect the hash; purchase drafts, string drafts and reviews do likewise.
                   kinds.add("price_change", exportTextOrEmpty(row, "sync_id"), exportTextOrEmpty(row, "app_id"),
                             recordTime(row, "changed_at"));
               });
}

void exportPurchaseDrafts(KindExporter& kinds, std::unordered_map<int64_t, std::string>& ids) {
    kinds.each("SELECT * FROM purchase_drafts WHERE sync_id IS NOT NULL ORDER BY id",
               [&](const Row& row, SyncContentWriter& content) {
                   noteSyncID(row, ids);
                   content.text("purchaseId", row["purchase_id"]);
                   content.text("productId", row["product_id"]);
                   content.text("kind", row["kind"]);
                   content.text("locale", row["locale"]);
                   content.text("name", row["name"]);
                   content.text("description", row["description"]);
                   content.text("backTranslation", row["back_translation"]);
                   content.text("status", row["status"]);
                   content.text("createdBy", row["created_by"]);
                   content.time("createdAt", row.doubleValue("created_at"));
                   content.time("decidedAt", row.doubleValue("decided_at"));
                   kinds.add("purchase_draft", exportTextOrEmpty(row, "sync_id"), exportTextOrEmpty(row, "app_id"),
                             draftTime(row));
               });
}

void exportStringDrafts(KindExporter& kinds) {
    kinds.each("SELECT * FROM string_drafts WHERE sync_id IS NOT NULL ORDER BY rowid",
               [&](const Row& row, SyncContentWriter& content) {
                   content.text("language", row["language"]);
                   content.text("key", row["key"]);
                   content.text("value", row["value"]);
                   content.text("backTranslation", row["back_translation"]);
                   content.text("createdBy", row["created_by"]);
                   content.time("createdAt", row.doubleValue("created_at"));
                   kinds.add("string_draft", exportTextOrEmpty(row, "sync_id"), exportTextOrEmpty(row, "app_id"),
                             recordTime(row, "created_at"));
               });
}

void exportReviews(KindExporter& kinds, const std::unordered_map<int64_t, std::string>& proposals,
                   const std::unordered_map<int64_t, std::string>& purchases) {
    kinds.each("SELECT * FROM reviews WHERE sync_id IS NOT NULL ORDER BY id",
               [&](const Row& row, SyncContentWriter& content) {
                   // A subject names a proposal or purchase draft by local row id, which means
                   // nothing in another database; syncSubject puts the sync id in its place.
                   content.string("subject",
                                  SyncStore::syncSubject(exportTextOrEmpty(row, "subject"), proposals, purchases));
                   content.text("reviewer", row["reviewer"]);
                   content.text("verdict", row["verdict"]);
                   content.text("backTranslation", row["back_translation"]);
                   content.text("note", row["note"]);
                   content.time("createdAt", row.doubleValue("created_at"));
                   kinds.add("review", exportTextOrEmpty(row, "sync_id"), exportTextOrEmpty(row, "app_id"),
                             recordTime(row, "created_at"));
               });
}

void exportActivity(KindExporter& kinds) {
    kinds.each("SELECT * FROM agent_activity WHERE sync_id IS NOT NULL ORDER BY id",
               [&](const Row& row, SyncContentWriter& content) {
                   content.time("at", row.doubleValue("at"));
                   content.text("agent", row["agent"]);
                   content.text("tool", row["tool"]);
                   content.text("appId", row["app_id"]);
                   // Shortened here, before the content is hashed, so the hash belongs to the text
                   // that is sent.
                   content.string("summary", SyncStore::redactLocalPaths(exportTextOrEmpty(row, "summary")));
                   // A missing value reads as false, unlike a keyword's active flag, which
                   // defaults to on.
                   content.boolean("ok", exportFlag(row, "ok", false));
                   content.text("step", row["step"]);
                   kinds.add("agent_activity", exportTextOrEmpty(row, "sync_id"), exportTextOrEmpty(row, "app_id"),
                             recordTime(row, "at"));
               });
}

void exportAdsPopularity(KindExporter& kinds) {
    kinds.each("SELECT * FROM ads_popularity ORDER BY country, term, week",
               [&](const Row& row, SyncContentWriter& content) {
                   const std::string country = exportTextOrEmpty(row, "country");
                   const std::string term = exportTextOrEmpty(row, "term");
                   const std::string week = exportTextOrEmpty(row, "week");
                   content.string("country", country);
                   content.string("term", term);
                   content.string("week", week);
                   content.integer("popularity", row.intValue("popularity"));
                   content.integer("tier", row.intValue("tier"));
                   content.text("genre", row["genre"]);
                   content.integer("genreRank", row.intValue("genre_rank"));
                   content.time("fetchedAt", row.doubleValue("fetched_at"));
                   // Ads data belongs to no app, so its app is empty and a verify limited to a
                   // named app leaves it out.
                   kinds.add("ads_popularity", joinedKey({country, term, week}), "", recordTime(row, "fetched_at"));
               });
}

void exportAdsTop(KindExporter& kinds) {
    kinds.each("SELECT * FROM ads_top ORDER BY country, genre, week", [&](const Row& row, SyncContentWriter& content) {
        const std::string country = exportTextOrEmpty(row, "country");
        const std::string genre = exportTextOrEmpty(row, "genre");
        const std::string week = exportTextOrEmpty(row, "week");
        content.string("country", country);
        content.string("genre", genre);
        content.string("week", week);
        content.json("terms", row["terms"], "[]");
        content.time("fetchedAt", row.doubleValue("fetched_at"));
        kinds.add("ads_top", joinedKey({country, genre, week}), "", recordTime(row, "fetched_at"));
    });
}

void exportAppSettings(KindExporter& kinds, double exportTime) {
    kinds.each("SELECT * FROM app_settings ORDER BY app_id, key", [&](const Row& row, SyncContentWriter& content) {
        const std::string name = exportTextOrEmpty(row, "key");
        // Returns before add, so this row makes no record and its content slot is used again.
        if (!SyncKind::syncsAppSetting(name)) return;
        std::string app = exportTextOrEmpty(row, "app_id");
        content.string("name", name);
        content.text("value", row["value"]);
        std::string key = joinedKey({app, name});
        // The export time stands in for a missing updated_at. It changes from export to export but
        // lies outside the content, so the hash stays the same and the setting doesn't look
        // changed.
        kinds.add("app_setting", std::move(key), std::move(app), row.doubleValue("updated_at").value_or(exportTime));
    });
}

// The decimal row id after a prefix, when the whole rest is one.
std::optional<int64_t> subjectRowID(std::string_view rest) {
    int64_t id = 0;
    if (rest.empty()) return std::nullopt;
    // "12" gives 12, while "12a", "+12" and a number too large for 64 bits give none; "-3" is read
    // as -3.
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), id);
    if (error != std::errc() || end != rest.data() + rest.size()) return std::nullopt;
    return id;
}

// The folders a local path begins with; each is followed by "/".
constexpr std::string_view pathRoots[] = {"~",    "/Users", "/private", "/Volumes", "/home",
                                          "/root", "/tmp",  "/mnt",     "/media"};

// Counts the slash too: at the start of "/Users/ann" it gives 7, and for "/Usersx/ann" 0, because
// the slash has to follow the root directly.
size_t pathRootLength(std::string_view text, size_t at) {
    for (const auto root : pathRoots)
        if (text.substr(at).starts_with(root) && text.substr(at + root.size()).starts_with("/"))
            return root.size() + 1;
    return 0;
}

bool endsPath(char32_t c) {
    return c == '"' || c == '\'' || c == '`' || c == ',' || c == ';' || c == ')';
}

bool isPathSpace(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)); }

char32_t scalarAt(std::string_view text, size_t at, size_t& next) {
    auto offset = static_cast<int32_t>(at);
    UChar32 c;
    // Steps over a whole code point, so next lands on the start of a character. Malformed bytes
    // come back as U+FFFD, which neither ends a path nor counts as space.
    U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), offset, static_cast<int32_t>(text.size()), c);
    next = static_cast<size_t>(offset);
    return c < 0 ? 0xFFFD : static_cast<char32_t>(c);
}

// Whether the run of path characters from `at` reaches a slash before a space or an ending mark.
bool runReachesSlash(std::string_view text, size_t at) {
    while (at < text.size()) {
        size_t next = at;
        const char32_t c = scalarAt(text, at, next);
        if (c == '/') return true;
        if (isPathSpace(c) || endsPath(c)) return false;
        at = next;
    }
    return false;
}

// Where the path that starts at `at` ends: after every character that is not a space or an ending
// mark, and after a space only when the run behind it reaches a further slash.
size_t pathEnd(std::string_view text, size_t at) {
    while (at < text.size()) {
        size_t next = at;
        const char32_t c = scalarAt(text, at, next);
        if (endsPath(c)) break;
        // In "/Users/ann/My Files/a.txt" the run after the space reaches a slash, so the space
        // belongs to the path. In "/Users/ann/a.txt is open" the run "is" meets a space first, and
        // the path ends at "a.txt".
        if (isPathSpace(c) && !runReachesSlash(text, next)) break;
        at = next;
    }
    return at;
}

} // namespace

std::string SyncStore::syncSubject(const std::string& subject,
                                   const std::unordered_map<int64_t, std::string>& proposals,
                                   const std::unordered_map<int64_t, std::string>& purchases) {
    // With row 12 known as "ab", "proposal:12" becomes "proposal:ab". A subject with another
    // prefix, a rest that is no number or an id the map lacks is returned as it came.
    for (const auto& [prefix, ids] : {std::pair<std::string_view, const std::unordered_map<int64_t, std::string>*>{
                                          "proposal:", &proposals},
                                      {"purchase:", &purchases}}) {
        if (!subject.starts_with(prefix)) continue;
        const auto id = subjectRowID(std::string_view(subject).substr(prefix.size()));
        if (!id) continue;
        if (const auto found = ids->find(*id); found != ids->end()) return std::string(prefix) + found->second;
    }
    return subject;
}

std::string SyncStore::redactLocalPaths(const std::string& text) {
    constexpr std::string_view markers[] = {"/Users/", "~/",    "/private/", "/Volumes/", "/home/",
                                            "/root/",  "/tmp/", "/mnt/",     "/media/"};
    bool marked = false;
    // A text without a marker returns unchanged at little cost. The markers are the path roots
    // with their slash, so both lists must change together: a root missing here would go unnoticed
    // in a text with no other marker.
    for (const auto marker : markers) marked = marked || text.find(marker) != std::string::npos;
    if (!marked) return text;
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        if (pathRootLength(text, at) == 0) {
            // Copying byte by byte keeps multi-byte characters whole, as the roots begin with
            // ASCII characters that don't occur inside a UTF-8 sequence.
            out += text[at++];
            continue;
        }
        // Searching from behind the root means end lies past at, so the loop moves on. "Read
        // ~/notes/plan.md, done" gives "Read …/plan.md, done": the path stops at the comma and
        // keeps its last part.
        const size_t end = pathEnd(text, at + pathRootLength(text, at));
        out += "\u2026/";
        out += lastPathComponent(std::string_view(text).substr(at, end - at));
        at = end;
    }
    return out;
}

void SyncStore::eachSyncEnvelope(double exportTime, const EnvelopeBatch& batch, ExportReaders readers) {
    store_.withConnection([&](SQLite& db) {
        KindExporter kinds(db, batch);
        std::unordered_map<int64_t, std::string> proposals;
        std::unordered_map<int64_t, std::string> purchases;
        exportApps(kinds);
        exportKeywords(kinds);
        exportChecks(kinds, db, batch, readers);
        exportReleases(kinds);
        exportProposals(kinds, proposals);
        exportListings(kinds);
        exportPriceChanges(kinds);
        exportPurchaseDrafts(kinds, purchases);
        exportStringDrafts(kinds);
        // Must follow proposals and purchase drafts: with empty maps the subjects would keep local
        // row ids, and the records would get different hashes.
        exportReviews(kinds, proposals, purchases);
        exportActivity(kinds);
        exportAdsPopularity(kinds);
        exportAdsTop(kinds);
        exportAppSettings(kinds, exportTime);
        // Hands over the last batch, which may be short of 4096 records; without this call it
        // would not reach the sink.
        kinds.finish();
    });
}

std::vector<SyncEnvelope> SyncStore::syncEnvelopes(double exportTime) {
    std::vector<SyncEnvelope> envelopes;
    eachSyncEnvelope(exportTime, [&](std::vector<SyncEnvelope>& batch) {
        std::move(batch.begin(), batch.end(), std::back_inserter(envelopes));
    });
    return latestPerKey(std::move(envelopes));
}

} // namespace lumo
