#include "store/LumoStore.h"
#include "store/StoreVisibilityPacks.h"

#include <map>

namespace lumo {

namespace {

std::string reportText(VisibilityReport report) {
    return std::string(reportName(report));
}

// Whether the stored day came from a later processing than the instance's, which then leaves it be.
bool hasLaterProcessing(SQLite& db, const std::string& appID, const std::string& report,
                        const std::string& day, const std::string& processingDate) {
    const auto rows =
        db.query("SELECT processing_date FROM visibility_days WHERE app_id=? AND report=? AND date=?",
                 {appID, report, day});
    if (rows.empty()) return false;
    const auto stored = rows.front().textValue("processing_date");
    return stored && processingDate < *stored;
}

void replaceDay(SQLite& db, const std::string& appID, const std::string& report, const std::string& day,
                const std::vector<const VisibilityRow*>& rows, const std::string& processingDate) {
    db.run("DELETE FROM visibility_rows WHERE app_id=? AND report=? AND date=?", {appID, report, day});
    for (const VisibilityRow* row : rows)
        db.run(
            "INSERT INTO visibility_rows(app_id,report,date,territory,source,impressions,impressions_unique,"
            "page_views,page_views_unique,first_downloads,redownloads) VALUES(?,?,?,?,?,?,?,?,?,?,?)",
            {appID, report, row->date, row->territory, row->source, row->impressions, row->impressionsUnique,
             row->pageViews, row->pageViewsUnique, row->firstDownloads, row->redownloads});
    db.run("INSERT INTO visibility_days(app_id,report,date,processing_date) VALUES(?,?,?,?) "
           "ON CONFLICT(app_id,report,date) DO UPDATE SET processing_date=excluded.processing_date",
           {appID, report, day, processingDate});
}

} // namespace

void LumoStore::saveVisibilityFile(const std::vector<VisibilityRow>& rows, const std::string& appID,
                                   VisibilityReport report, const std::string& instanceID,
                                   const std::string& processingDate, double readAt) {
    const std::string name = reportText(report);
    std::map<std::string, std::vector<const VisibilityRow*>> days;
    for (const VisibilityRow& row : rows)
        days[row.date].push_back(&row);
    transaction([&] {
        for (const auto& [day, dayRows] : days) {
            if (hasLaterProcessing(*db_, appID, name, day, processingDate)) continue;
            replaceDay(*db_, appID, name, day, dayRows, processingDate);
        }
        rebuildStaleVisibilityPacks(*db_);
        db_->run("INSERT OR REPLACE INTO visibility_files(app_id,report,instance_id,processing_date,read_at) "
                 "VALUES(?,?,?,?,?)",
                 {appID, name, instanceID, processingDate, readAt});
    });
}

std::set<std::string> LumoStore::visibilityInstanceIDs(const std::string& appID) {
    std::lock_guard lock(mutex_);
    std::set<std::string> ids;
    db_->forEach("SELECT instance_id FROM visibility_files WHERE app_id=?", {appID},
                 [&](const SQLite::Row& row) {
                     if (auto id = row.textValue("instance_id")) ids.insert(std::move(*id));
                 });
    return ids;
}

std::vector<VisibilityRow> LumoStore::visibilityRows(const std::string& appID, const std::string& firstDay,
                                                     const std::string& lastDay) {
    std::lock_guard lock(mutex_);
    return packedVisibilityRows(*db_, appID, firstDay, lastDay);
}

std::map<VisibilityReport, std::string> LumoStore::visibilityReportedThrough(const std::string& appID) {
    std::lock_guard lock(mutex_);
    std::map<VisibilityReport, std::string> through;
    for (const VisibilityReport report : allVisibilityReports) {
        const auto rows = db_->query("SELECT MAX(date) d FROM visibility_days WHERE app_id=? AND report=?",
                                     {appID, reportText(report)});
        if (auto day = rows.front().textValue("d")) through[report] = std::move(*day);
    }
    return through;
}

std::set<std::string> LumoStore::reportedDays(VisibilityReport report, const std::string& appID,
                                              const std::string& firstDay, const std::string& lastDay) {
    std::lock_guard lock(mutex_);
    std::set<std::string> days;
    db_->forEach("SELECT date FROM visibility_days WHERE app_id=? AND report=? AND date BETWEEN ? AND ?",
                 {appID, reportText(report), firstDay, lastDay}, [&](const SQLite::Row& row) {
                     if (auto day = row.textValue("date")) days.insert(std::move(*day));
                 });
    return days;
}

std::map<std::string, std::set<std::string>> LumoStore::reportedTerritoryDays(VisibilityReport report,
                                                                              const std::string& appID,
                                                                              const std::string& firstDay,
                                                                              const std::string& lastDay) {
    std::lock_guard lock(mutex_);
    std::map<std::string, std::set<std::string>> days;
    db_->forEach("SELECT DISTINCT territory,date FROM visibility_rows WHERE app_id=? AND report=? AND date "
                 "BETWEEN ? AND ?",
                 {appID, reportText(report), firstDay, lastDay}, [&](const SQLite::Row& row) {
                     auto territory = row.textValue("territory");
                     auto day = row.textValue("date");
                     if (territory && day) days[std::move(*territory)].insert(std::move(*day));
                 });
    return days;
}

std::set<std::string> LumoStore::newListingLocales(const std::string& appID, double reference) {
    std::lock_guard lock(mutex_);
    const double from = reference - 3'628'800; // 42 days
    const double to = reference + 86'400;
    std::set<std::string> recent, earlier;
    for (const Proposal& proposal : proposals(appID, {"uploaded"})) {
        const double at = proposal.decidedAt.value_or(proposal.createdAt);
        if (at < from)
            earlier.insert(proposal.locale);
        else if (at <= to)
            recent.insert(proposal.locale);
    }
    std::erase_if(recent, [&](const std::string& locale) { return earlier.count(locale) > 0; });
    return recent;
}

} // namespace lumo
