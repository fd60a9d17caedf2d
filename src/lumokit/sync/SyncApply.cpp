/*
 * Writes pulled records into the local tables within one transaction and reports how many of each
 * kind went in and which were skipped. Records are grouped by kind and written in the order of
 * SyncKind::all, because some rows lean on others: a check looks up its keyword's row id, a review
 * the row id of its draft. Content fields pass through one set of conversion rules before they
 * reach a statement. A record that fails with a LumoError is skipped and the next one goes on.
 * Once the listings are in, the snapshot setting of their apps is rebuilt from the history rows.
 */
#include "sync/SyncStore.h"

#include "account/SyncTime.h"
#include "base/LumoError.h"
#include "store/ListingText.h"
#include "store/LumoStore.h"
#include "sync/SyncKind.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

namespace lumo {

namespace {

using Value = SQLite::Value;

// The value rules of pulled content: a field of the wrong type is NULL (or the column's default).
class PulledFields {
public:
    // Holds a reference into the envelope, so the envelope must outlive this object.
    explicit PulledFields(const SyncEnvelope& envelope) : content_(envelope.content) {}

    Value text(std::string_view field) const {
        const SyncJSON* value = content_.lookup(field);
        const auto text = value ? value->stringValue() : std::nullopt;
        return text ? Value(*text) : Value();
    }
    // The fallback stands in whenever the field is missing or gives no string. An empty string is
    // a string and is kept.
    Value text(std::string_view field, const char* fallback) const {
        const Value value = text(field);
        return value.isNull() ? Value(fallback) : value;
    }
    // Toward zero; a number beyond the 64-bit range is NULL rather than a clamped value.
    Value integer(std::string_view field) const {
        const SyncJSON* value = content_.lookup(field);
        const auto number = value ? value->numberValue() : std::nullopt;
        // Casting a double outside the int64 range is undefined, so this check must come before
        // the cast; 9.2e18 lies just under 2^63, about 9.223e18. As examples, 3.9 becomes 3 and
        // -3.9 becomes -3, while 1e19 and NaN become NULL.
        if (!number || !std::isfinite(*number) || std::fabs(*number) >= 9.2e18) return {};
        return Value(static_cast<int64_t>(std::trunc(*number)));
    }
    Value real(std::string_view field) const {
        const SyncJSON* value = content_.lookup(field);
        const auto number = value ? value->numberValue() : std::nullopt;
        return number ? Value(*number) : Value();
    }
    // Only an explicit false gives 0. A missing field or one that is not a boolean counts as true,
    // so an incomplete record comes in switched on.
    Value flag(std::string_view field) const {
        const SyncJSON* value = content_.lookup(field);
        const auto flag = value ? value->boolValue() : std::nullopt;
        return Value(int64_t{flag.value_or(true) ? 1 : 0});
    }
    // A missing field and one that is not a string both reach SyncTime::date as no value.
    Value time(std::string_view field) const {
        const SyncJSON* value = content_.lookup(field);
        return Value(SyncTime::date(value ? value->stringValue() : std::nullopt));
    }
    // JSON null is the text "null"; a missing field takes the fallback.
    Value json(std::string_view field, Value fallback) const {
        const SyncJSON* value = content_.lookup(field);
        // Unlike the other readers, this one does not check the type: whatever JSON is there is
        // stored as its canonical text, so the array ["DE","US"] is stored as that text, and a
        // string keeps its quotes.
        return value ? Value(value->canonicalText()) : fallback;
    }
    // Missing or JSON null: NULL.
    Value jsonOrNull(std::string_view field) const {
        const SyncJSON* value = content_.lookup(field);
        return value && !value->isNull() ? Value(value->canonicalText()) : Value();
    }

private:
    const SyncJSON& content_;
};

// Turns one envelope into one INSERT, choosing the table by the envelope's kind. Rows that refer
// to other rows need those written first, so the caller must keep the order of kinds; the writer
// holds no state between records beyond the connection.
class RecordWriter {
public:
    explicit RecordWriter(SQLite& db) : db_(db) {}

    // Throws when the record cannot be written; its own statement is undone, the rest stays.
    void write(const SyncEnvelope& envelope) {
        const PulledFields in(envelope);
        const std::string& kind = envelope.kind;
        const Value app(envelope.app);
        const Value key(envelope.key);
        // For an app the envelope's key is the row's own id; the other kinds in this chain take
        // envelope.app as app_id. A proposal also stores its key as sync_id, which restoredDrafts
        // reads back later to find the new row.
        if (kind == "app")
            db_.run("INSERT INTO apps(id,name,bundle_id,asc_id,store_id,primary_locale,countries,added_at) "
                    "VALUES(?,?,?,?,?,?,?,?)",
                    {key, in.text("name"), in.text("bundleId"), in.text("ascId"), in.integer("storeId"),
                     in.text("primaryLocale", "en-US"), in.json("countries", "[]"), in.time("addedAt")});
        else if (kind == "keyword")
            db_.run("INSERT INTO keywords(app_id,country,term,idea,meaning,sounds,source,active,added_at) "
                    "VALUES(?,?,?,?,?,?,?,?,?)",
                    {app, in.text("country"), in.text("term"), in.text("idea"), in.text("meaning"), in.text("sounds"),
                     in.text("source", "owner"), in.flag("active"), in.time("addedAt")});
        else if (kind == "check")
            writeCheck(envelope, in);
        else if (kind == "release")
            db_.run("INSERT INTO releases(app_id,version,live_at,source,note) VALUES(?,?,?,?,?)",
                    {app, in.text("version"), in.time("liveAt"), in.text("source", "store"), in.text("note")});
        else if (kind == "proposal")
            db_.run("INSERT INTO proposals(app_id,locale,listing,rationale,keywords,status,created_by,created_at,"
                    "decided_at,sync_id) VALUES(?,?,?,?,?,?,?,?,?,?)",
                    {app, in.text("locale"), in.json("listing", Value()), in.text("rationale", ""),
                     in.json("keywords", "[]"), in.text("status"), in.text("createdBy", ""), in.time("createdAt"),
                     in.time("decidedAt"), key});
        else if (kind == "listing")
            db_.run("INSERT INTO listing_history(app_id,locale,observed_at,name,subtitle,keywords) VALUES(?,?,?,?,?,?)",
                    {app, in.text("locale"), in.time("observedAt"), in.text("name"), in.text("subtitle"),
                     in.text("keywords")});
        else
            writeDraftOrOther(envelope, in);
    }

    // Row ids are given out anew on insert, so a subject that names a draft by sync id is
    // rewritten to the local id. With drafts["proposal:abc"] = 7, the subject "proposal:abc" is
    // stored as "proposal:7".
    void rewriteAndWriteReview(const SyncEnvelope& envelope, const std::map<std::string, int64_t>& drafts) {
        const PulledFields in(envelope);
        const SyncJSON* field = envelope.content.lookup("subject");
        // A subject that is missing or not a string becomes an empty string, matches neither
        // prefix and is stored empty.
        std::string subject = field ? field->stringValue().value_or("") : "";
        for (const char* prefix : {"proposal:", "purchase:"})
            if (subject.starts_with(prefix))
                if (const auto found = drafts.find(subject); found != drafts.end())
                    subject = prefix + std::to_string(found->second);
        // A subject whose draft was not found arrives here unchanged and is stored as it came.
        db_.run("INSERT INTO reviews(app_id,subject,reviewer,verdict,back_translation,note,created_at,sync_id) "
                "VALUES(?,?,?,?,?,?,?,?)",
                {envelope.app, subject, in.text("reviewer"), in.text("verdict"), in.text("backTranslation"),
                 in.text("note"), in.time("createdAt"), envelope.key});
    }

private:
    // A check travels with its keyword's app, country and term instead of a row id, so the id is
    // looked up here and the keyword must already be in its table.
    void writeCheck(const SyncEnvelope& envelope, const PulledFields& in) {
        const auto keyword = db_.query("SELECT id FROM keywords WHERE app_id=? AND country=? AND term=?",
                                       {envelope.app, in.text("country"), in.text("term")});
        // A missing country or term is bound as NULL, which equals nothing in SQL, so such a check
        // also ends here and is skipped by the caller.
        if (keyword.empty()) throw LumoError::notFound("keyword");
        db_.run("INSERT INTO checks(keyword_id,checked_at,rank,result_count,popularity,difficulty,top_apps,"
                "rival_ranks) VALUES(?,?,?,?,?,?,?,?)",
                {keyword.front()["id"], in.time("checkedAt"), in.integer("rank"), in.integer("resultCount"),
                 in.integer("popularity"), in.integer("difficulty"), in.json("topApps", "[]"),
                 in.jsonOrNull("rivalRanks")});
    }

    // Continues the chain of kinds that write begins; a kind that neither chain names throws,
    // which makes the caller skip the record.
    void writeDraftOrOther(const SyncEnvelope& envelope, const PulledFields& in) {
        const std::string& kind = envelope.kind;
        const Value app(envelope.app);
        const Value key(envelope.key);
        // The price change and the drafts keep the envelope's key as sync_id. The popularity and
        // top lists further down store neither key nor app, as their rows are described by
        // country, week and term or genre.
        if (kind == "price_change")
            db_.run("INSERT INTO price_changes(app_id,purchase_id,sku,name,territory,currency,before,after,changed_at,"
                    "sync_id) VALUES(?,?,?,?,?,?,?,?,?,?)",
                    {app, in.text("purchaseId"), in.text("sku"), in.text("name"), in.text("territory"),
                     in.text("currency"), in.real("before"), in.real("after"), in.time("changedAt"), key});
        else if (kind == "purchase_draft")
            db_.run("INSERT INTO purchase_drafts(app_id,purchase_id,product_id,kind,locale,name,description,"
                    "back_translation,status,created_by,created_at,decided_at,sync_id) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?)",
                    {app, in.text("purchaseId"), in.text("productId"), in.text("kind"), in.text("locale"),
                     in.text("name"), in.text("description"), in.text("backTranslation"), in.text("status"),
                     in.text("createdBy"), in.time("createdAt"), in.time("decidedAt"), key});
        else if (kind == "string_draft")
            db_.run("INSERT INTO string_drafts(app_id,language,key,value,back_translation,created_at,created_by,"
                    "sync_id) VALUES(?,?,?,?,?,?,?,?)",
                    {app, in.text("language"), in.text("key"), in.text("value"), in.text("backTranslation"),
                     in.time("createdAt"), in.text("createdBy", "agent"), key});
        else if (kind == "agent_activity")
            db_.run("INSERT INTO agent_activity(at,agent,tool,app_id,summary,ok,step,sync_id) VALUES(?,?,?,?,?,?,?,?)",
                    {in.time("at"), in.text("agent"), in.text("tool"), in.text("appId"), in.text("summary"),
                     in.flag("ok"), in.text("step"), key});
        else if (kind == "ads_popularity")
            db_.run("INSERT INTO ads_popularity(country,term,week,popularity,tier,genre,genre_rank,fetched_at) "
                    "VALUES(?,?,?,?,?,?,?,?)",
                    {in.text("country"), in.text("term"), in.text("week"), in.integer("popularity"), in.integer("tier"),
                     in.text("genre"), in.integer("genreRank"), in.time("fetchedAt")});
        else if (kind == "ads_top")
            db_.run("INSERT INTO ads_top(country,genre,week,terms,fetched_at) VALUES(?,?,?,?,?)",
                    {in.text("country"), in.text("genre"), in.text("week"), in.json("terms", "[]"),
                     in.time("fetchedAt")});
        else if (kind == "app_setting")
            writeAppSetting(envelope, in);
        else
            throw LumoError::badData("Unknown record kind " + kind);
    }

    // Only names that SyncKind::syncsAppSetting accepts are written, so a pulled record cannot set
    // other settings of an app.
    void writeAppSetting(const SyncEnvelope& envelope, const PulledFields& in) {
        const SyncJSON* name = envelope.content.lookup("name");
        const auto text = name ? name->stringValue() : std::nullopt;
        if (!text || !SyncKind::syncsAppSetting(*text))
            throw LumoError::badData("This setting does not travel with sync.");
        // The time comes from the envelope's updatedAt, not from a content field as in the other
        // kinds.
        db_.run("INSERT INTO app_settings(app_id,key,value,updated_at) VALUES(?,?,?,?)",
                {envelope.app, *text, in.text("value"), Value(SyncTime::date(envelope.updatedAt))});
    }

    SQLite& db_;
};

// Each app's newest observation per locale becomes its "listingSnapshot", newest first.
void rebuildListingSnapshots(SQLite& db, const std::set<std::string>& apps) {
    // Works from the whole listing_history of an app, not just the pulled rows. With en-US
    // observed at 300 and 100 and de-DE at 200, the snapshot lists en-US from 300, then de-DE from
    // 200, and its updated_at is 300.
    for (const auto& app : apps) {
        nlohmann::json snapshot = nlohmann::json::array();
        std::set<std::string> locales;
        std::optional<double> newest;
        // The order does the selecting: the first row met for a locale is its newest, and the
        // higher id wins between equal times. Changing the ORDER BY would change which listing is
        // kept.
        db.forEach("SELECT locale, name, subtitle, keywords, observed_at FROM listing_history WHERE app_id=? "
                   "ORDER BY observed_at DESC, id DESC",
                   {app}, [&](const SQLite::Row& row) {
                       // Only the first row sets this, so it holds the newest time over the app's
                       // locales.
                       if (!newest) newest = row.doubleValue("observed_at");
                       ListingText listing;
                       listing.locale = row.textValue("locale").value_or("");
                       // The insert fails for a locale already seen, which drops its older rows. A
                       // NULL locale counts as the empty one.
                       if (!locales.insert(listing.locale).second) return;
                       listing.name = row.textValue("name");
                       listing.subtitle = row.textValue("subtitle");
                       listing.keywords = row.textValue("keywords");
                       snapshot.push_back(listing.toJSON());
                   });
        // An app whose listing records were all skipped may have no history at all; it then gets
        // no setting rather than an empty array.
        if (snapshot.empty()) continue;
        db.run("INSERT INTO app_settings(app_id,key,value,updated_at) VALUES(?,?,?,?)",
               {app, "listingSnapshot", snapshot.dump(), Value(newest)});
    }
}

// Review subjects that name a draft by its sync id lead to the draft's new row id.
std::map<std::string, int64_t> restoredDrafts(SQLite& db) {
    // Keys have the form that review subjects use, prefix and sync id together, so the two draft
    // tables share one map without their ids colliding.
    std::map<std::string, int64_t> drafts;
    for (const auto& [table, prefix] : {std::pair{"proposals", "proposal:"}, std::pair{"purchase_drafts", "purchase:"}})
        db.forEach(std::string("SELECT id, sync_id FROM ") + table, {},
                   [&drafts, prefix = prefix](const SQLite::Row& row) {
                       const auto syncID = row.textValue("sync_id");
                       const auto id = row.intValue("id");
                       // Rows without a sync id are left out, as no pulled subject can name them.
                       if (syncID && id) drafts[prefix + *syncID] = *id;
                   });
    return drafts;
}

} // namespace

SyncStore::ApplyResult SyncStore::applySyncRecords(const std::vector<SyncEnvelope>& envelopes) {
    // The keys are views of the envelopes' kind strings and the values point at the envelopes, so
    // `envelopes` must stay unchanged while the map is in use. Deleted records are left out here
    // and thus write nothing.
    std::map<std::string_view, std::vector<const SyncEnvelope*>> byKind;
    for (const auto& envelope : envelopes)
        if (!envelope.deleted) byKind[envelope.kind].push_back(&envelope);

    // One transaction spans the whole apply. The catch below covers single records only, so an
    // exception of another type, or one from rebuilding the snapshots, leaves this block and ends
    // the apply.
    return store_.transaction([&] {
        return store_.withConnection([&](SQLite& db) {
            ApplyResult result;
            RecordWriter writer(db);
            std::map<std::string, int64_t> drafts;
            for (const auto kind : SyncKind::all) {
                // Read just before the reviews, because the map holds only drafts already
                // inserted. Proposals and purchase drafts must therefore come before "review" in
                // SyncKind::all.
                if (kind == "review") drafts = restoredDrafts(db);
                const auto found = byKind.find(kind);
                for (const SyncEnvelope* envelope : found == byKind.end() ? std::vector<const SyncEnvelope*>{}
                                                                          : found->second) {
                    try {
                        if (kind == "review") writer.rewriteAndWriteReview(*envelope, drafts);
                        else writer.write(*envelope);
                        ++result.restored[envelope->kind];
                    } catch (const LumoError&) {
                        // The label is noted and the loop goes on; a record counts as restored
                        // only after its write has returned.
                        result.skipped.push_back(envelope->label());
                    }
                }
                if (kind == "listing" && found != byKind.end()) {
                    std::set<std::string> apps;
                    // Taken from the pulled listings whether or not their write succeeded; the set
                    // has each app rebuilt once.
                    for (const SyncEnvelope* envelope : found->second) apps.insert(envelope->app);
                    rebuildListingSnapshots(db, apps);
                }
            }
            // The loop over the known kinds does not reach these records, so they are reported
            // here. It walks the envelopes themselves, so deleted records of an unknown kind are
            // listed too.
            for (const auto& envelope : envelopes)
                if (!SyncKind::isKnown(envelope.kind)) result.skipped.push_back(envelope.label());
            return result;
        });
    });
}

} // namespace lumo
