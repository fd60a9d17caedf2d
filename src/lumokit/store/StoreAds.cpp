#include <nlohmann/json.hpp>

#include "base/LumoError.h"
#include "base/Text.h"
#include "base/TextMatch.h"
#include "store/LumoStore.h"
#include "store/StoreRows.h"

namespace lumo {

// Countries are kept lower-cased, the form every lookup uses, whatever case a caller brings.

AdsPopularity adsPopularityFromRow(const SQLite::Row& row) {
    return {row.textValue("country").value_or(""),
            row.textValue("term").value_or(""),
            row.textValue("week").value_or(""),
            row.intValue("popularity"),
            row.intValue("tier"),
            row.textValue("genre"),
            row.intValue("genre_rank")};
}

void LumoStore::insertAdsPopularity(const AdsPopularity& row, double fetchedAt) {
    db_->run("INSERT INTO ads_popularity(country,term,week,popularity,tier,genre,genre_rank,fetched_at) "
             "VALUES(?,?,?,?,?,?,?,?) ON CONFLICT(country,term,week) DO UPDATE SET "
             "popularity=excluded.popularity, "
             "tier=excluded.tier, genre=excluded.genre, genre_rank=excluded.genre_rank, "
             "fetched_at=excluded.fetched_at",
             {Text::lowercased(row.country), TextMatch::termKey(row.term), row.week, row.popularity, row.tier,
              row.genre, row.genreRank, fetchedAt});
}

void LumoStore::saveAdsPopularity(const std::vector<AdsPopularity>& rows, double fetchedAt) {
    transaction([&] {
        for (const auto& row : rows)
            insertAdsPopularity(row, fetchedAt);
    });
}

std::map<std::string, AdsPopularity>
LumoStore::latestAdsPopularity(const std::vector<std::string>& countries) {
    std::map<std::string, AdsPopularity> latest;
    if (countries.empty()) return latest;
    std::string placeholders;
    SQLite::Values values;
    for (const auto& country : countries) {
        placeholders += placeholders.empty() ? "?" : ",?";
        values.emplace_back(Text::lowercased(country));
    }
    std::lock_guard lock(mutex_);
    db_->forEach(
        "SELECT a.* FROM ads_popularity a JOIN (SELECT country, term, MAX(week) w FROM ads_popularity WHERE "
        "country IN (" +
            placeholders +
            ") GROUP BY country, term) m\n"
            "  ON m.country=a.country AND m.term=a.term AND m.w=a.week",
        values, [&](const SQLite::Row& row) {
            AdsPopularity figure = adsPopularityFromRow(row);
            std::string key = figure.country + "|" + figure.term;
            latest.insert_or_assign(std::move(key), std::move(figure));
        });
    return latest;
}

std::vector<AdsPopularity> LumoStore::adsPopularityHistory(const std::string& country,
                                                           const std::string& term) {
    std::lock_guard lock(mutex_);
    std::vector<AdsPopularity> history;
    db_->forEach("SELECT * FROM ads_popularity WHERE country=? AND term=? ORDER BY week",
                 {Text::lowercased(country), TextMatch::termKey(term)},
                 [&](const SQLite::Row& row) { history.push_back(adsPopularityFromRow(row)); });
    return history;
}

std::set<std::string> LumoStore::adsPopularityFetched(const std::string& week) {
    std::lock_guard lock(mutex_);
    std::set<std::string> keys;
    db_->forEach("SELECT country, term FROM ads_popularity WHERE week=?", {week},
                 [&](const SQLite::Row& row) {
                     const auto country = row.textValue("country");
                     const auto term = row.textValue("term");
                     if (country && term) keys.insert(*country + "|" + *term);
                 });
    return keys;
}

std::optional<std::vector<AdsTopTerm>> LumoStore::adsTop(const std::string& country, const std::string& genre,
                                                         const std::string& week) {
    std::optional<std::string> text;
    {
        std::lock_guard lock(mutex_);
        const auto rows = db_->query("SELECT terms FROM ads_top WHERE country=? AND genre=? AND week=?",
                                     {country, genre, week});
        if (rows.empty()) return std::nullopt;
        text = rows.front().textValue("terms");
    }
    if (!text) return std::nullopt;
    const nlohmann::json list = nlohmann::json::parse(*text);
    if (!list.is_array())
        throw LumoError::badData("The stored top searches of " + country + " are not a list.");
    std::vector<AdsTopTerm> terms;
    for (const auto& item : list)
        terms.push_back(AdsTopTerm::fromJSON(item));
    return terms;
}

void LumoStore::saveAdsTop(const std::vector<AdsTopTerm>& terms, const std::string& country,
                           const std::string& genre, const std::string& week) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& term : terms)
        list.push_back(term.toJSON());
    const std::string text = list.dump();
    std::lock_guard lock(mutex_);
    db_->run(
        "INSERT INTO ads_top(country,genre,week,terms,fetched_at) VALUES(?,?,?,?,?)\n"
        "ON CONFLICT(country,genre,week) DO UPDATE SET terms=excluded.terms, fetched_at=excluded.fetched_at",
        {country, genre, week, text, clock_.now()});
}

} // namespace lumo
