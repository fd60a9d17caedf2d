#include "base/UTCDays.h"
#include "store/LumoStore.h"
#include "store/Release.h"

#include <algorithm>

namespace lumo {

namespace {

// Per version of one app: its first day of any row and its first day of a download or update with
// units. Each step is an index seek on (vendor, apple_id, version, date), so the cost follows the
// number of versions, not of rows. The last row is the first day of the rows without a version.
const char* const versionFirstDaysSQL = R"SQL(
WITH RECURSIVE versions(version) AS (
  SELECT (SELECT version FROM sales WHERE vendor=?1 AND apple_id=?2 AND version IS NOT NULL
          ORDER BY version LIMIT 1)
  UNION ALL
  SELECT (SELECT s.version FROM sales s WHERE s.vendor=?1 AND s.apple_id=?2 AND s.version>versions.version
          ORDER BY s.version LIMIT 1)
  FROM versions WHERE versions.version IS NOT NULL)
SELECT version,
  (SELECT MIN(date) FROM sales WHERE vendor=?1 AND apple_id=?2 AND version=versions.version) AS first_any,
  (SELECT date FROM sales WHERE vendor=?1 AND apple_id=?2 AND version=versions.version AND units>=1
     AND product_type IN ('1','1F','1T','F1','1E','1EP','1EU','7','7F','7T','F7')
   ORDER BY date LIMIT 1) AS first_sale
FROM versions WHERE version IS NOT NULL
UNION ALL
SELECT NULL, (SELECT MIN(date) FROM sales WHERE vendor=?1 AND apple_id=?2 AND version IS NULL), NULL
)SQL";

// One app's rows: those of its SKU, then those of its purchases (by their parent SKU), each by index.
std::string appSalesQuery(const char* columns) {
    return std::string("SELECT ") + columns +
           " FROM sales WHERE vendor=?1 AND sku=?2 AND date>=?3 AND date<=?4\nUNION ALL\nSELECT " + columns +
           " FROM sales WHERE vendor=?1 AND parent=?2 AND sku<>?2 AND date>=?3 AND date<=?4";
}

struct VersionDay {
    std::string version;
    std::string day;
};

// The versions first downloaded or updated after the app's first report day, by that day.
std::vector<VersionDay> versionFirstDays(SQLite& db, const std::string& vendor, const std::string& appleID) {
    std::optional<std::string> earliest;
    std::vector<VersionDay> firstSales;
    db.forEach(versionFirstDaysSQL, {vendor, appleID}, [&](const SQLite::Row& row) {
        const auto firstAny = row.textValue("first_any");
        if (firstAny && (!earliest || *firstAny < *earliest)) earliest = firstAny;
        auto version = row.textValue("version");
        auto firstSale = row.textValue("first_sale");
        if (version && !version->empty() && firstSale)
            firstSales.push_back({std::move(*version), std::move(*firstSale)});
    });
    std::erase_if(firstSales, [&](const VersionDay& pair) { return !earliest || pair.day <= *earliest; });
    std::stable_sort(firstSales.begin(), firstSales.end(),
                     [](const VersionDay& a, const VersionDay& b) { return a.day < b.day; });
    return firstSales;
}

} // namespace

void LumoStore::saveSalesDay(const std::string& vendor, const std::string& day,
                             const std::vector<SalesRow>& rows) {
    transaction([&] {
        db_->run("DELETE FROM sales WHERE vendor=? AND date=?", {vendor, day});
        for (const SalesRow& row : rows)
            db_->run("INSERT INTO "
                     "sales(vendor,date,country,sku,parent,apple_id,product_type,units,proceeds,currency,"
                     "version) VALUES(?,?,?,?,?,?,?,?,?,?,?)",
                     {vendor, day, row.country, row.sku, row.parent, row.appleID, row.productType, row.units,
                      row.proceeds, row.currency, row.version});
        db_->run("INSERT INTO sales_days(vendor,date,fetched_at) VALUES(?,?,?) "
                 "ON CONFLICT(vendor,date) DO UPDATE SET fetched_at=excluded.fetched_at",
                 {vendor, day, clock_.now()});
    });
}

std::vector<SalesRow> LumoStore::salesRows(const std::string& vendor, const std::string& firstDay,
                                           const std::string& lastDay) {
    std::lock_guard lock(mutex_);
    std::vector<SalesRow> rows;
    db_->forEach("SELECT * FROM sales WHERE vendor=? AND date>=? AND date<=?", {vendor, firstDay, lastDay},
                 [&](const SQLite::Row& row) { rows.push_back(SalesRow::fromStoreRow(row)); });
    return rows;
}

std::map<std::string, int64_t>
LumoStore::downloadUnits(const std::string& vendor, const std::string& firstDay, const std::string& lastDay) {
    std::lock_guard lock(mutex_);
    std::map<std::string, int64_t> units;
    std::string repaired;
    db_->scan("SELECT apple_id, product_type, units FROM sales WHERE vendor=? AND date>=? AND date<=?",
              {vendor, firstDay, lastDay}, [&](const SQLite::RowView& row) {
                  const auto type = row.rawText(1);
                  if (!type || !SalesRow::isAppDownload(*type)) return;
                  units[std::string(row.readableText(0, repaired))] += row.intValue(2).value_or(0);
              });
    return units;
}

std::vector<SalesRow> LumoStore::appSalesRows(const std::string& vendor, const std::string& sku,
                                              const std::string& firstDay, const std::string& lastDay) {
    std::lock_guard lock(mutex_);
    const SQLite::Values values{vendor, sku, firstDay, lastDay};
    std::vector<SalesRow> rows;
    // Counted first, so a long window fills the list without moving it; read in place by position.
    const auto count = db_->query("SELECT COUNT(*) n FROM (" + appSalesQuery("1") + ")", values);
    rows.reserve(static_cast<std::size_t>(std::max<int64_t>(count.front().intValue("n").value_or(0), 0)));
    db_->scan(appSalesQuery(SalesRow::storeColumns), values,
              [&](const SQLite::RowView& row) { rows.push_back(SalesRow::fromStoreView(row)); });
    return rows;
}

std::set<std::string> LumoStore::fetchedSalesDays(const std::string& vendor) {
    std::lock_guard lock(mutex_);
    std::set<std::string> days;
    db_->forEach("SELECT date FROM sales_days WHERE vendor=?", {vendor}, [&](const SQLite::Row& row) {
        if (auto day = row.textValue("date")) days.insert(std::move(*day));
    });
    return days;
}

std::vector<std::string> LumoStore::salesDaysMissingVersion(const std::string& vendor) {
    std::lock_guard lock(mutex_);
    std::vector<std::string> days;
    db_->forEach("SELECT DISTINCT date FROM sales WHERE vendor=? AND version IS NULL ORDER BY date", {vendor},
                 [&](const SQLite::Row& row) {
                     if (auto day = row.textValue("date")) days.push_back(std::move(*day));
                 });
    return days;
}

int64_t LumoStore::recordReleasesFromSales(const std::string& vendor, const std::string& appID) {
    std::lock_guard lock(mutex_);
    std::set<std::string> known;
    for (const Release& release : releases(appID))
        known.insert(release.version);
    int64_t written = 0;
    for (const VersionDay& pair : versionFirstDays(*db_, vendor, appID)) {
        if (known.count(pair.version)) continue;
        const auto midnight = UTCDays::parse(pair.day);
        if (!midnight) continue;
        // The report day says nothing of the hour.
        saveRelease(appID, pair.version, Release::namedDay(*midnight), "sales", std::nullopt);
        ++written;
    }
    return written;
}

} // namespace lumo
