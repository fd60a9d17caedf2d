#include <algorithm>
#include <limits>
#include <numeric>
#include <set>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "base/LocalCalendar.h"
#include "base/Text.h"
#include "base/TextMatch.h"
#include "store/LocalWordsBasics.h"
#include "store/LumoStore.h"
#include "store/StoreLastChecks.h"
#include "store/StoreRows.h"

namespace lumo {

namespace {

std::optional<std::map<std::string, int64_t>> rivalRanksFromText(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    std::map<std::string, int64_t> ranks;
    for (const auto& [id, rank] : json.items()) {
        if (!rank.is_number_integer()) return std::nullopt;
        if (rank.is_number_unsigned() && rank.get<uint64_t>() > std::numeric_limits<int64_t>::max())
            return std::nullopt;
        ranks[id] = rank.get<int64_t>();
    }
    return ranks;
}

std::string topAppsText(const std::vector<KeywordCheck::TopApp>& apps) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& app : apps)
        list.push_back(app.toJSON());
    return list.dump();
}

std::optional<std::string> rivalRanksText(const std::optional<std::map<std::string, int64_t>>& ranks) {
    if (!ranks) return std::nullopt;
    try {
        return nlohmann::json(*ranks).dump();
    } catch (const nlohmann::json::exception&) {
        return std::nullopt; // rival ranks that cannot be written are left out, not the check
    }
}

std::string popularityKey(const std::string& country, const std::string& termKey) {
    return country + "|" + termKey;
}

// The newest stored Apple Ads figure of each (country, term key) pair, in one query.
std::map<std::string, AdsPopularity>
newestAdsPopularity(SQLite& db, const std::set<std::pair<std::string, std::string>>& pairs) {
    std::map<std::string, AdsPopularity> newest;
    if (pairs.empty()) return newest;
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [country, termKey] : pairs)
        list.push_back({country, termKey});
    db.forEach("WITH p(country, term) AS MATERIALIZED (SELECT value->>0, value->>1 FROM json_each(?)) "
               "SELECT a.* FROM p JOIN ads_popularity a ON a.rowid=(SELECT rowid FROM ads_popularity "
               "WHERE country=p.country AND term=p.term ORDER BY week DESC LIMIT 1)",
               {list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)},
               [&](const SQLite::Row& row) {
                   AdsPopularity figure = adsPopularityFromRow(row);
                   std::string key = popularityKey(figure.country, figure.term);
                   newest.insert_or_assign(std::move(key), std::move(figure));
               });
    return newest;
}

// Puts one keyword's checks newest first: by time, then by row id (the later written first).
void sortNewestFirst(std::vector<KeywordCheck>& checks, const std::vector<int64_t>& rowIDs) {
    std::vector<size_t> order(checks.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (checks[a].checkedAt != checks[b].checkedAt) return checks[a].checkedAt > checks[b].checkedAt;
        return rowIDs[a] > rowIDs[b];
    });
    // Moves each check to its place by following the permutation's cycles, so no check is copied.
    for (size_t i = 0; i < order.size(); ++i) {
        size_t current = i;
        while (order[current] != i) {
            const size_t next = order[current];
            std::swap(checks[current], checks[next]);
            order[current] = current;
            current = next;
        }
        order[current] = current;
    }
}

// A text column as a Row reads it: bytes that are not UTF-8 repaired; none for a value that is no text.
std::optional<std::string> textOf(const SQLite::RowView& row, int column) {
    if (!row.rawText(column)) return std::nullopt;
    std::string repaired;
    return std::string(row.readableText(column, repaired));
}

} // namespace

KeywordCheck checkFromView(const SQLite::RowView& row, int first, const std::string& term,
                           const std::string& country) {
    // Kept as text until asked for: the column is long and a status screen reads thousands of them.
    auto topApps = textOf(row, first + 5);
    return {term,
            country,
            row.doubleValue(first).value_or(0),
            row.intValue(first + 1),
            row.intValue(first + 2).value_or(0),
            row.intValue(first + 3).value_or(0),
            row.intValue(first + 4).value_or(0),
            topApps ? KeywordCheck::TopApps::fromStoredText(std::move(*topApps)) : KeywordCheck::TopApps{},
            rivalRanksFromText(textOf(row, first + 6))};
}

void LumoStore::saveCheck(const KeywordCheck& check, int64_t keywordID) {
    const std::string topApps = topAppsText(check.topApps.list());
    const auto rivalRanks = rivalRanksText(check.rivalRanks);
    std::lock_guard lock(mutex_);
    db_->run("INSERT INTO "
             "checks(keyword_id,checked_at,rank,result_count,popularity,difficulty,top_apps,rival_ranks) "
             "VALUES(?,?,?,?,?,?,?,?)",
             {keywordID, check.checkedAt, check.rank, check.resultCount, check.popularity, check.difficulty,
              topApps, rivalRanks});
}

std::vector<KeywordCheck> LumoStore::recentChecks(int64_t keywordID, int64_t limit) {
    std::lock_guard lock(mutex_);
    const auto keyword = db_->query("SELECT term,country FROM keywords WHERE id=?", {keywordID});
    if (keyword.empty()) return {};
    const std::string term = keyword.front().textValue("term").value_or("");
    const std::string country = keyword.front().textValue("country").value_or("");
    std::vector<KeywordCheck> checks;
    db_->scan(std::string("SELECT ") + checkColumns +
                  " FROM checks WHERE keyword_id=? ORDER BY checked_at DESC, id DESC LIMIT ?",
              {keywordID, limit},
              [&](const SQLite::RowView& row) { checks.push_back(checkFromView(row, 0, term, country)); });
    return checks;
}

std::vector<KeywordStatus> LumoStore::keywordStatuses(const std::string& appID,
                                                      const std::optional<std::string>& country,
                                                      int64_t recentCount, CheckDetail detail) {
    std::lock_guard lock(mutex_);
    const std::vector<TrackedKeyword> tracked = keywords(appID, country, false);

    std::vector<std::string> termKeys;
    std::set<std::pair<std::string, std::string>> pairs;
    std::unordered_map<int64_t, size_t> indexOfKeyword;
    for (size_t i = 0; i < tracked.size(); ++i) {
        termKeys.push_back(TextMatch::termKey(tracked[i].term));
        pairs.emplace(tracked[i].country, termKeys.back());
        indexOfKeyword.emplace(tracked[i].id, i);
    }
    const auto apple = newestAdsPopularity(*db_, pairs);

    std::vector<KeywordStatus> statuses;
    statuses.reserve(tracked.size());
    for (size_t i = 0; i < tracked.size(); ++i) {
        KeywordStatus& status = statuses.emplace_back(KeywordStatus{tracked[i], {}, {}});
        if (const auto figure = apple.find(popularityKey(tracked[i].country, termKeys[i])); figure != apple.end())
            status.apple = figure->second;
    }

    // The newest checks of every keyword in one query, read straight into their statuses; the row
    // ids travel alongside to order checks of equal times as recentChecks does.
    std::vector<std::vector<int64_t>> rowIDs(tracked.size());
    // Room for what a status usually holds (eight at most by default), whatever count was asked for.
    const auto expected = static_cast<size_t>(std::clamp<int64_t>(recentCount, 0, 8));
    for (size_t i = 0; i < tracked.size(); ++i) {
        statuses[i].recent.reserve(expected);
        rowIDs[i].reserve(expected);
    }
    // Read in place, by position: the rows are long and an app has thousands.
    const char* columns = detail == CheckDetail::full ? checkColumns : checkFigureColumns;
    std::string sql =
        std::string("SELECT c.keyword_id, c.id, ") + columns +
        " FROM keywords k JOIN checks c ON c.id IN (SELECT id FROM checks WHERE "
        "keyword_id=k.id ORDER BY checked_at DESC, id DESC LIMIT ?) WHERE k.app_id=? AND k.active=1";
    SQLite::Values values{recentCount, appID};
    if (country) {
        sql += " AND k.country=?";
        values.emplace_back(Text::lowercased(*country));
    }
    db_->scan(sql, values, [&](const SQLite::RowView& row) {
        const auto found = indexOfKeyword.find(row.intValue(0).value_or(0));
        if (found == indexOfKeyword.end()) return; // a field label, left out of the statuses
        const TrackedKeyword& keyword = tracked[found->second];
        statuses[found->second].recent.push_back(checkFromView(row, 2, keyword.term, keyword.country));
        rowIDs[found->second].push_back(row.intValue(1).value_or(0));
    });
    for (size_t i = 0; i < statuses.size(); ++i)
        sortNewestFirst(statuses[i].recent, rowIDs[i]);
    return statuses;
}

std::optional<double> LumoStore::lastCheckAt(const std::string& appID, double now) {
    const double end = LocalCalendar().endOfTomorrow(now);
    std::lock_guard lock(mutex_);
    // The kept newest check, unless it lies after tomorrow: then an earlier one may be the answer.
    if (const auto kept = keptLastCheck(*db_, appID); kept && (!*kept || **kept < end)) return *kept;
    // Each keyword's newest check through the index, rather than every check of the app.
    const auto rows = db_->query("SELECT MAX((SELECT MAX(checked_at) FROM checks WHERE keyword_id=k.id AND "
                                 "checked_at<?)) AS t FROM keywords k WHERE k.app_id=?",
                                 {end, appID});
    return rows.empty() ? std::nullopt : rows.front().doubleValue("t");
}

std::vector<TrackedKeyword> LumoStore::dueKeywords(const std::string& appID, int64_t days, double now) {
    const double cutoff = now - static_cast<double>(days) * 86400.0;
    const double end = LocalCalendar().endOfTomorrow(now);
    std::lock_guard lock(mutex_);
    // The newest check of each of the app's keywords through the index, not a grouping of every check.
    std::vector<TrackedKeyword> due;
    db_->forEach("SELECT k.* FROM keywords k WHERE k.app_id=? AND k.active=1 AND "
                 "IFNULL((SELECT MAX(checked_at) FROM checks WHERE keyword_id=k.id AND checked_at<?) < ?, 1) "
                 "ORDER BY k.country, k.term",
                 {appID, end, cutoff}, [&](const SQLite::Row& row) {
                     TrackedKeyword keyword = keywordFromRow(row);
                     if (!LocalWords::isFieldLabel(keyword.term)) due.push_back(std::move(keyword));
                 });
    return due;
}

} // namespace lumo
