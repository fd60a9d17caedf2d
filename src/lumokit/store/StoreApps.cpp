#include <nlohmann/json.hpp>

#include "base/LumoError.h"
#include "base/Text.h"
#include "store/LocalWordsBasics.h"
#include "store/LumoStore.h"
#include "store/StoreRows.h"
#include "store/StoreVisibilityPacks.h"

namespace lumo {

namespace {

// A list of texts, or an empty list for anything else.
std::vector<std::string> countriesFromText(const std::string& text) {
    const nlohmann::json list = nlohmann::json::parse(text, nullptr, false);
    std::vector<std::string> countries;
    if (!list.is_array()) return countries;
    for (const auto& item : list) {
        if (!item.is_string()) return {};
        countries.push_back(item.get<std::string>());
    }
    return countries;
}

TrackedApp appFromRow(const SQLite::Row& row) {
    return {row.textValue("id").value_or(""),
            row.textValue("name").value_or(""),
            row.textValue("bundle_id"),
            row.textValue("asc_id"),
            row.intValue("store_id"),
            row.textValue("primary_locale").value_or("en-US"),
            row.textValue("icon_url"),
            countriesFromText(row.textValue("countries").value_or("[]")),
            row.doubleValue("added_at").value_or(0)};
}

std::vector<TrackedKeyword> withoutFieldLabels(std::vector<TrackedKeyword> keywords) {
    std::erase_if(keywords,
                  [](const TrackedKeyword& keyword) { return LocalWords::isFieldLabel(keyword.term); });
    return keywords;
}

} // namespace

TrackedKeyword keywordFromRow(const SQLite::Row& row) {
    std::string term = row.textValue("term").value_or("");
    const auto active = row.intValue("active");
    return {row.intValue("id").value_or(0),
            row.textValue("app_id").value_or(""),
            row.textValue("country").value_or(""),
            term,
            row.textValue("idea").value_or(term),
            row.textValue("meaning"),
            row.textValue("sounds"),
            row.textValue("source").value_or("owner"),
            !active || *active == 1,
            row.doubleValue("added_at").value_or(0)};
}

void LumoStore::requireSyncKeyPart(const std::string& value, const std::string& what) {
    if (value.find('|') != std::string::npos)
        throw LumoError::badData(what + " \"" + value + "\" contains \"|\", which Vantor sync can't keep apart. "
                                 "Use one without it.");
}

void LumoStore::saveApp(const TrackedApp& app) {
    requireSyncKeyPart(app.id, "App id");
    std::lock_guard lock(mutex_);
    db_->run(
        "INSERT INTO apps(id,name,bundle_id,asc_id,store_id,primary_locale,icon_url,countries,added_at) "
        "VALUES(?,?,?,?,?,?,?,?,?) ON CONFLICT(id) DO UPDATE SET name=excluded.name, "
        "bundle_id=excluded.bundle_id, asc_id=excluded.asc_id, store_id=excluded.store_id, "
        "primary_locale=excluded.primary_locale, icon_url=excluded.icon_url, countries=excluded.countries",
        {app.id, app.name, app.bundleID, app.ascID, app.storeID, app.primaryLocale, app.iconURL,
         nlohmann::json(app.countries).dump(), app.addedAt});
}

std::vector<TrackedApp> LumoStore::apps() {
    std::lock_guard lock(mutex_);
    std::vector<TrackedApp> apps;
    db_->forEach("SELECT * FROM apps ORDER BY name COLLATE NOCASE", {},
                 [&](const SQLite::Row& row) { apps.push_back(appFromRow(row)); });
    return apps;
}

std::optional<TrackedApp> LumoStore::app(const std::string& appID) {
    std::lock_guard lock(mutex_);
    const auto rows = db_->query("SELECT * FROM apps WHERE id=?", {appID});
    if (rows.empty()) return std::nullopt;
    return appFromRow(rows.front());
}

bool LumoStore::setAppCountries(const std::string& appID, const std::vector<std::string>& countries) {
    return transaction([&] {
        if (db_->query("SELECT 1 FROM apps WHERE id=?", {appID}).empty()) return false;
        db_->run("UPDATE apps SET countries=? WHERE id=?", {nlohmann::json(countries).dump(), appID});
        return true;
    });
}

void LumoStore::deleteApp(const std::string& appID) {
    transaction([&] {
        db_->run("DELETE FROM apps WHERE id=?", {appID});
        // The app's analytics rows went with it, and marked their days.
        rebuildStaleVisibilityPacks(*db_);
    });
}

int64_t LumoStore::dataVersion() {
    std::lock_guard lock(mutex_);
    const auto rows = db_->query("PRAGMA data_version");
    return rows.empty() ? 0 : rows.front().intValue("data_version").value_or(0);
}

TrackedKeyword LumoStore::addKeyword(const std::string& appID, const std::string& country,
                                     const std::string& term, const std::optional<std::string>& idea,
                                     const std::optional<std::string>& meaning,
                                     const std::optional<std::string>& sounds, const std::string& source) {
    const std::string trimmed = Text::trimmed(term);
    if (trimmed.empty()) throw LumoError::badData("Empty keyword");
    requireSyncKeyPart(trimmed, "Keyword");
    requireSyncKeyPart(country, "Country");
    if (LocalWords::isFieldLabel(trimmed))
        throw LumoError::badData("Enter the search term itself. This text is a listing field label.");
    const std::string lowerCountry = Text::lowercased(country);
    // One transaction: a keyword is never saved without its country in the app's list, nor the
    // other way round.
    return transaction([&] {
        db_->run(
            "INSERT INTO keywords(app_id,country,term,idea,meaning,sounds,source,active,added_at) "
            "VALUES(?,?,?,?,?,?,?,1,?) ON CONFLICT(app_id,country,term) DO UPDATE SET active=1, "
            "idea=CASE WHEN excluded.idea<>excluded.term THEN excluded.idea ELSE keywords.idea END, "
            "meaning=COALESCE(excluded.meaning,keywords.meaning), "
            "sounds=COALESCE(excluded.sounds,keywords.sounds)",
            {appID, lowerCountry, trimmed, idea.value_or(trimmed), meaning, sounds, source, clock_.now()});
        db_->run("UPDATE apps SET countries = json_insert(countries, '$[#]', ?) WHERE id = ? AND ? NOT IN "
                 "(SELECT value FROM json_each(apps.countries))",
                 {lowerCountry, appID, lowerCountry});
        const auto rows = db_->query("SELECT * FROM keywords WHERE app_id=? AND country=? AND term=?",
                                     {appID, lowerCountry, trimmed});
        if (rows.empty()) throw LumoError::badData("The keyword “" + trimmed + "” was not saved. Try again.");
        return keywordFromRow(rows.front());
    });
}

void LumoStore::setKeywordActive(int64_t keywordID, bool active) {
    std::lock_guard lock(mutex_);
    db_->run("UPDATE keywords SET active=? WHERE id=?", {active ? 1 : 0, keywordID});
}

std::vector<TrackedKeyword> LumoStore::keywords(const std::string& appID,
                                                const std::optional<std::string>& country,
                                                bool includeInactive) {
    std::lock_guard lock(mutex_);
    std::string sql = "SELECT * FROM keywords WHERE app_id=?";
    SQLite::Values values{appID};
    if (country) {
        sql += " AND country=?";
        values.emplace_back(Text::lowercased(*country));
    }
    if (!includeInactive) sql += " AND active=1";
    sql += " ORDER BY idea COLLATE NOCASE, country";
    std::vector<TrackedKeyword> keywords;
    db_->forEach(sql, values, [&](const SQLite::Row& row) { keywords.push_back(keywordFromRow(row)); });
    return includeInactive ? keywords : withoutFieldLabels(std::move(keywords));
}

} // namespace lumo
