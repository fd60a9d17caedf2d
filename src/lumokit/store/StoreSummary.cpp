#include "store/LumoStore.h"
#include "store/LumoWork.h"

namespace lumo {

namespace {

// Column n of the first row as an integer; no row or no number gives 0.
int64_t countOf(SQLite& db, const char* sql, const std::string& appID) {
    const auto rows = db.query(sql, {appID});
    return rows.empty() ? 0 : rows.front().intValue("n").value_or(0);
}

} // namespace

LumoWork LumoStore::work(const std::string& appID) {
    std::lock_guard lock(mutex_);
    LumoWork work;
    work.listings = countOf(
        *db_, "SELECT COUNT(DISTINCT locale) AS n FROM proposals WHERE app_id=? AND status='uploaded'",
        appID);
    work.purchaseTexts = countOf(
        *db_, "SELECT COUNT(*) AS n FROM purchase_drafts WHERE app_id=? AND status='uploaded'", appID);
    work.prices = countOf(*db_, "SELECT COUNT(*) AS n FROM price_changes WHERE app_id=?", appID);
    work.uploadedVersion = appSetting(appID, "uploadedVersion");
    return work;
}

} // namespace lumo
