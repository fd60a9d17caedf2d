#include "sync/SyncStore.h"

#include "account/SyncTime.h"
#include "store/LumoStore.h"
#include "sync/SyncKind.h"

#include <charconv>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace lumo {

namespace {

using Row = SQLite::Row;
using Object = SyncJSON::Object;

const std::string epochText = "1970-01-01T00:00:00.000Z";

SyncJSON exportText(const Row& row, std::string_view column) {
    auto text = row.textValue(column);
    return text ? SyncJSON::string(std::move(*text)) : SyncJSON();
}

std::string exportTextOrEmpty(const Row& row, std::string_view column) {
    return row.textValue(column).value_or("");
}

SyncJSON exportInt(const Row& row, std::string_view column) {
    return SyncJSON::fromInt(row.intValue(column));
}

SyncJSON exportReal(const Row& row, std::string_view column) {
    return SyncJSON::fromDouble(row.doubleValue(column));
}

SyncJSON exportTime(const Row& row, std::string_view column) {
    return SyncJSON::fromDate(row.doubleValue(column));
}

SyncJSON exportTimeNeverEmpty(const Row& row, std::string_view column) {
    const auto time = row.doubleValue(column);
    return SyncJSON::string(time ? SyncTime::string(*time) : epochText);
}

SyncJSON exportJSON(const Row& row, std::string_view column, SyncJSON fallback) {
    const auto text = row.textValue(column);
    if (!text) return fallback;
    auto parsed = SyncJSON::parse(*text);
    return parsed ? std::move(*parsed) : fallback;
}

// A flag whose whole part is 1 is on; "default on" also reads a missing or non-number value as on.
SyncJSON exportFlag(const Row& row, std::string_view column, bool defaultOn) {
    const auto number = row.intValue(column);
    return SyncJSON::boolean(number ? *number == 1 : defaultOn);
}

double recordTime(const Row& row, std::string_view column) { return row.doubleValue(column).value_or(0); }

std::string joinedKey(std::initializer_list<std::string> parts) {
    std::string key;
    bool first = true;
    for (const auto& part : parts) {
        if (!first) key += '|';
        first = false;
        key += part;
    }
    return key;
}

// Reads one kind's rows into records.
class KindExporter {
public:
    KindExporter(SQLite& db, std::vector<SyncEnvelope>& out) : db_(db), out_(out) {}

    template <typename Build>
    void each(std::string_view sql, Build&& build) {
        db_.forEach(sql, {}, [&](const Row& row) { build(row); });
    }

    void add(std::string_view kind, std::string key, std::string app, double time, Object content) {
        out_.push_back(SyncEnvelope::make(std::string(kind), std::move(key), std::move(app), time, false,
                                          SyncJSON::object(std::move(content))));
    }

private:
    SQLite& db_;
    std::vector<SyncEnvelope>& out_;
};

void exportApps(KindExporter& kinds) {
    kinds.each("SELECT * FROM apps ORDER BY id", [&](const Row& row) {
        const std::string id = exportTextOrEmpty(row, "id");
        kinds.add("app", id, id, recordTime(row, "added_at"),
                  {{"name", exportText(row, "name")},
                   {"bundleId", exportText(row, "bundle_id")},
                   {"ascId", exportText(row, "asc_id")},
                   {"storeId", exportInt(row, "store_id")},
                   {"primaryLocale", exportText(row, "primary_locale")},
                   {"countries", exportJSON(row, "countries", SyncJSON::array({}))},
                   {"addedAt", exportTimeNeverEmpty(row, "added_at")}});
    });
}

void exportKeywords(KindExporter& kinds) {
    kinds.each("SELECT * FROM keywords ORDER BY id", [&](const Row& row) {
        const std::string app = exportTextOrEmpty(row, "app_id");
        std::string country = exportTextOrEmpty(row, "country");
        std::string term = exportTextOrEmpty(row, "term");
        std::string key = joinedKey({app, country, term});
        kinds.add("keyword", std::move(key), app, recordTime(row, "added_at"),
                  {{"country", SyncJSON::string(std::move(country))},
                   {"term", SyncJSON::string(std::move(term))},
                   {"idea", exportText(row, "idea")},
                   {"meaning", exportText(row, "meaning")},
                   {"sounds", exportText(row, "sounds")},
                   {"source", exportText(row, "source")},
                   {"active", exportFlag(row, "active", true)},
                   {"addedAt", exportTime(row, "added_at")}});
    });
}

void exportChecks(KindExporter& kinds) {
    kinds.each("SELECT c.*, k.app_id, k.country, k.term FROM checks c JOIN keywords k ON k.id=c.keyword_id "
               "ORDER BY c.id",
               [&](const Row& row) {
                   const std::string app = exportTextOrEmpty(row, "app_id");
                   std::string country = exportTextOrEmpty(row, "country");
                   std::string term = exportTextOrEmpty(row, "term");
                   SyncJSON checkedAt = exportTimeNeverEmpty(row, "checked_at");
                   std::string key = joinedKey({app, country, term, *checkedAt.stringValue()});
                   kinds.add("check", std::move(key), app, recordTime(row, "checked_at"),
                             {{"country", SyncJSON::string(std::move(country))},
                              {"term", SyncJSON::string(std::move(term))},
                              {"checkedAt", std::move(checkedAt)},
                              {"rank", exportInt(row, "rank")},
                              {"resultCount", exportInt(row, "result_count")},
                              {"popularity", exportInt(row, "popularity")},
                              {"difficulty", exportInt(row, "difficulty")},
                              {"rivalRanks", exportJSON(row, "rival_ranks", SyncJSON())},
                              {"topApps", exportJSON(row, "top_apps", SyncJSON::array({}))}});
               });
}

void exportReleases(KindExporter& kinds) {
    kinds.each("SELECT * FROM releases ORDER BY id", [&](const Row& row) {
        const std::string app = exportTextOrEmpty(row, "app_id");
        std::string version = exportTextOrEmpty(row, "version");
        std::string key = joinedKey({app, version});
        kinds.add("release", std::move(key), app, recordTime(row, "live_at"),
                  {{"version", SyncJSON::string(std::move(version))},
                   {"liveAt", exportTime(row, "live_at")},
                   {"source", exportText(row, "source")},
                   {"note", exportText(row, "note")}});
    });
}

// A draft's time: when it was decided, else when it was written.
double draftTime(const Row& row) {
    return row.doubleValue("decided_at").value_or(recordTime(row, "created_at"));
}

void noteSyncID(const Row& row, std::unordered_map<int64_t, std::string>& ids) {
    const auto id = row["id"];
    if (const auto* number = std::get_if<int64_t>(&id.raw())) ids[*number] = exportTextOrEmpty(row, "sync_id");
}

void exportProposals(KindExporter& kinds, std::unordered_map<int64_t, std::string>& ids) {
    kinds.each("SELECT * FROM proposals WHERE sync_id IS NOT NULL ORDER BY id", [&](const Row& row) {
        noteSyncID(row, ids);
        kinds.add("proposal", exportTextOrEmpty(row, "sync_id"), exportTextOrEmpty(row, "app_id"), draftTime(row),
                  {{"appId", SyncJSON::string(exportTextOrEmpty(row, "app_id"))},
                   {"locale", exportText(row, "locale")},
                   {"listing", exportJSON(row, "listing", SyncJSON())},
                   {"rationale", exportText(row, "rationale")},
                   {"keywords", exportJSON(row, "keywords", SyncJSON::array({}))},
                   {"status", exportText(row, "status")},
                   {"createdBy", exportText(row, "created_by")},
                   {"createdAt", exportTime(row, "created_at")},
                   {"decidedAt", exportTime(row, "decided_at")}});
    });
}

void exportListings(KindExporter& kinds) {
    kinds.each("SELECT * FROM listing_history ORDER BY id", [&](const Row& row) {
        const std::string app = exportTextOrEmpty(row, "app_id");
        std::string locale = exportTextOrEmpty(row, "locale");
        SyncJSON observedAt = exportTimeNeverEmpty(row, "observed_at");
        std::string key = joinedKey({app, locale, *observedAt.stringValue()});
        kinds.add("listing", std::move(key), app, recordTime(row, "observed_at"),
                  {{"locale", SyncJSON::string(std::move(locale))},
                   {"observedAt", std::move(observedAt)},
                   {"name", exportText(row, "name")},
                   {"subtitle", exportText(row, "subtitle")},
                   {"keywords", exportText(row, "keywords")}});
    });
}

void exportPriceChanges(KindExporter& kinds) {
    kinds.each("SELECT * FROM price_changes WHERE sync_id IS NOT NULL ORDER BY id", [&](const Row& row) {
        kinds.add("price_change", exportTextOrEmpty(row, "sync_id"), exportTextOrEmpty(row, "app_id"),
                  recordTime(row, "changed_at"),
                  {{"purchaseId", exportText(row, "purchase_id")},
                   {"sku", exportText(row, "sku")},
                   {"name", exportText(row, "name")},
                   {"territory", exportText(row, "territory")},
                   {"currency", exportText(row, "currency")},
                   {"before", exportReal(row, "before")},
                   {"after", exportReal(row, "after")},
                   {"changedAt", exportTime(row, "changed_at")}});
    });
}

void exportPurchaseDrafts(KindExporter& kinds, std::unordered_map<int64_t, std::string>& ids) {
    kinds.each("SELECT * FROM purchase_drafts WHERE sync_id IS NOT NULL ORDER BY id", [&](const Row& row) {
        noteSyncID(row, ids);
        kinds.add("purchase_draft", exportTextOrEmpty(row, "sync_id"), exportTextOrEmpty(row, "app_id"),
                  draftTime(row),
                  {{"purchaseId", exportText(row, "purchase_id")},
                   {"productId", exportText(row, "product_id")},
                   {"kind", exportText(row, "kind")},
                   {"locale", exportText(row, "locale")},
                   {"name", exportText(row, "name")},
                   {"description", exportText(row, "description")},
                   {"backTranslation", exportText(row, "back_translation")},
                   {"status", exportText(row, "status")},
                   {"createdBy", exportText(row, "created_by")},
                   {"createdAt", exportTime(row, "created_at")},
                   {"decidedAt", exportTime(row, "decided_at")}});
    });
}

void exportStringDrafts(KindExporter& kinds) {
    kinds.each("SELECT * FROM string_drafts WHERE sync_id IS NOT NULL ORDER BY rowid", [&](const Row& row) {
        kinds.add("string_draft", exportTextOrEmpty(row, "sync_id"), exportTextOrEmpty(row, "app_id"),
                  recordTime(row, "created_at"),
                  {{"language", exportText(row, "language")},
                   {"key", exportText(row, "key")},
                   {"value", exportText(row, "value")},
                   {"backTranslation", exportText(row, "back_translation")},
                   {"createdBy", exportText(row, "created_by")},
                   {"createdAt", exportTime(row, "created_at")}});
    });
}

void exportReviews(KindExporter& kinds, const std::unordered_map<int64_t, std::string>& proposals,
                   const std::unordered_map<int64_t, std::string>& purchases) {
    kinds.each("SELECT * FROM reviews WHERE sync_id IS NOT NULL ORDER BY id", [&](const Row& row) {
        kinds.add("review", exportTextOrEmpty(row, "sync_id"), exportTextOrEmpty(row, "app_id"),
                  recordTime(row, "created_at"),
                  {{"subject", SyncJSON::string(
                                   SyncStore::syncSubject(exportTextOrEmpty(row, "subject"), proposals, purchases))},
                   {"reviewer", exportText(row, "reviewer")},
                   {"verdict", exportText(row, "verdict")},
                   {"backTranslation", exportText(row, "back_translation")},
                   {"note", exportText(row, "note")},
                   {"createdAt", exportTime(row, "created_at")}});
    });
}

void exportActivity(KindExporter& kinds) {
    kinds.each("SELECT * FROM agent_activity WHERE sync_id IS NOT NULL ORDER BY id", [&](const Row& row) {
        kinds.add("agent_activity", exportTextOrEmpty(row, "sync_id"), exportTextOrEmpty(row, "app_id"),
                  recordTime(row, "at"),
                  {{"at", exportTime(row, "at")},
                   {"agent", exportText(row, "agent")},
                   {"tool", exportText(row, "tool")},
                   {"appId", exportText(row, "app_id")},
                   {"summary", SyncJSON::string(SyncStore::redactLocalPaths(exportTextOrEmpty(row, "summary")))},
                   {"ok", exportFlag(row, "ok", false)},
                   {"step", exportText(row, "step")}});
    });
}

void exportAdsPopularity(KindExporter& kinds) {
    kinds.each("SELECT * FROM ads_popularity ORDER BY country, term, week", [&](const Row& row) {
        std::string country = exportTextOrEmpty(row, "country");
        std::string term = exportTextOrEmpty(row, "term");
        std::string week = exportTextOrEmpty(row, "week");
        std::string key = joinedKey({country, term, week});
        kinds.add("ads_popularity", std::move(key), "", recordTime(row, "fetched_at"),
                  {{"country", SyncJSON::string(std::move(country))},
                   {"term", SyncJSON::string(std::move(term))},
                   {"week", SyncJSON::string(std::move(week))},
                   {"popularity", exportInt(row, "popularity")},
                   {"tier", exportInt(row, "tier")},
                   {"genre", exportText(row, "genre")},
                   {"genreRank", exportInt(row, "genre_rank")},
                   {"fetchedAt", exportTime(row, "fetched_at")}});
    });
}

void exportAdsTop(KindExporter& kinds) {
    kinds.each("SELECT * FROM ads_top ORDER BY country, genre, week", [&](const Row& row) {
        std::string country = exportTextOrEmpty(row, "country");
        std::string genre = exportTextOrEmpty(row, "genre");
        std::string week = exportTextOrEmpty(row, "week");
        std::string key = joinedKey({country, genre, week});
        kinds.add("ads_top", std::move(key), "", recordTime(row, "fetched_at"),
                  {{"country", SyncJSON::string(std::move(country))},
                   {"genre", SyncJSON::string(std::move(genre))},
                   {"week", SyncJSON::string(std::move(week))},
                   {"terms", exportJSON(row, "terms", SyncJSON::array({}))},
                   {"fetchedAt", exportTime(row, "fetched_at")}});
    });
}

void exportAppSettings(KindExporter& kinds, double exportTime) {
    kinds.each("SELECT * FROM app_settings ORDER BY app_id, key", [&](const Row& row) {
        std::string name = exportTextOrEmpty(row, "key");
        if (!SyncKind::syncsAppSetting(name)) return;
        const std::string app = exportTextOrEmpty(row, "app_id");
        std::string key = joinedKey({app, name});
        kinds.add("app_setting", std::move(key), app, row.doubleValue("updated_at").value_or(exportTime),
                  {{"name", SyncJSON::string(std::move(name))}, {"value", exportText(row, "value")}});
    });
}

// The decimal row id after a prefix, when the whole rest is one.
std::optional<int64_t> subjectRowID(std::string_view rest) {
    int64_t id = 0;
    if (rest.empty()) return std::nullopt;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), id);
    if (error != std::errc() || end != rest.data() + rest.size()) return std::nullopt;
    return id;
}

// The folders a local path begins with; each is followed by "/".
constexpr std::string_view pathRoots[] = {"~",    "/Users", "/private", "/Volumes", "/home",
                                          "/root", "/tmp",  "/mnt",     "/media"};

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
        if (isPathSpace(c) && !runReachesSlash(text, next)) break;
        at = next;
    }
    return at;
}

std::string lastPathComponent(std::string_view path) {
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

} // namespace

std::string SyncStore::syncSubject(const std::string& subject,
                                   const std::unordered_map<int64_t, std::string>& proposals,
                                   const std::unordered_map<int64_t, std::string>& purchases) {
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
    for (const auto marker : markers) marked = marked || text.find(marker) != std::string::npos;
    if (!marked) return text;
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        if (pathRootLength(text, at) == 0) {
            out += text[at++];
            continue;
        }
        const size_t end = pathEnd(text, at + pathRootLength(text, at));
        out += "\u2026/";
        out += lastPathComponent(std::string_view(text).substr(at, end - at));
        at = end;
    }
    return out;
}

std::vector<SyncEnvelope> SyncStore::syncEnvelopes(double exportTime) {
    std::vector<SyncEnvelope> envelopes;
    store_.withConnection([&](SQLite& db) {
        KindExporter kinds(db, envelopes);
        std::unordered_map<int64_t, std::string> proposals;
        std::unordered_map<int64_t, std::string> purchases;
        exportApps(kinds);
        exportKeywords(kinds);
        exportChecks(kinds);
        exportReleases(kinds);
        exportProposals(kinds, proposals);
        exportListings(kinds);
        exportPriceChanges(kinds);
        exportPurchaseDrafts(kinds, purchases);
        exportStringDrafts(kinds);
        exportReviews(kinds, proposals, purchases);
        exportActivity(kinds);
        exportAdsPopularity(kinds);
        exportAdsTop(kinds);
        exportAppSettings(kinds, exportTime);
    });
    return latestPerKey(std::move(envelopes));
}

} // namespace lumo
