#include "base/LumoError.h"
#include "store/LumoStore.h"

namespace lumo {

namespace {

std::string textOr(const SQLite::Row& row, const char* column, const char* fallback) {
    return row.textValue(column).value_or(fallback);
}

// Rows written by another program version or by sync read with defaults rather than failing.
PurchaseDraft decodePurchaseDraft(const SQLite::Row& row, const std::string& appID) {
    PurchaseDraft draft;
    draft.id = row.intValue("id").value_or(0);
    draft.appID = appID;
    draft.purchaseID = textOr(row, "purchase_id", "");
    draft.productID = textOr(row, "product_id", "");
    draft.kind = textOr(row, "kind", "");
    draft.locale = textOr(row, "locale", "");
    draft.name = textOr(row, "name", "");
    draft.description = row.textValue("description");
    draft.backTranslation = row.textValue("back_translation");
    draft.status = textOr(row, "status", "draft");
    draft.createdBy = textOr(row, "created_by", "agent");
    draft.createdAt = row.doubleValue("created_at").value_or(0);
    return draft;
}

} // namespace

// The author's open draft of the same purchase and language goes, with its reviews, in the same
// transaction that inserts the new one, so a failed insert never loses the draft it replaces.
PurchaseDraft LumoStore::savePurchaseDraft(const PurchaseDraft& draft) {
    const int64_t id = transaction([&] {
        const auto open = db_->query("SELECT id FROM purchase_drafts WHERE app_id=? AND purchase_id=? AND "
                                     "locale=? AND created_by=? AND status='draft'",
                                     {draft.appID, draft.purchaseID, draft.locale, draft.createdBy});
        for (const auto& row : open) {
            const auto openID = row.intValue("id");
            if (!openID) continue;
            db_->run("DELETE FROM purchase_drafts WHERE id=?", {*openID});
            db_->run("DELETE FROM reviews WHERE app_id=? AND subject=?",
                     {draft.appID, PurchaseDraft::reviewSubject(*openID)});
        }
        return db_->run(
            "INSERT INTO purchase_drafts(app_id,purchase_id,product_id,kind,locale,name,description,"
            "back_translation,status,created_by,created_at)\nVALUES(?,?,?,?,?,?,?,?,'draft',?,?)",
            {draft.appID, draft.purchaseID, draft.productID, draft.kind, draft.locale, draft.name,
             draft.description, draft.backTranslation, draft.createdBy, clock_.now()});
    });
    for (auto& stored : purchaseDrafts(draft.appID))
        if (stored.id == id) return stored;
    throw LumoError::badData("The purchase text draft for " + draft.productID + " in " + draft.locale +
                             " was removed right after it was saved. Propose it again.");
}

std::vector<PurchaseDraft> LumoStore::purchaseDrafts(const std::string& appID,
                                                     const std::vector<std::string>& statuses) {
    std::lock_guard lock(mutex_);
    std::string sql = "SELECT * FROM purchase_drafts WHERE app_id=?";
    SQLite::Values values{appID};
    if (!statuses.empty()) {
        std::string placeholders;
        for (const auto& status : statuses) {
            placeholders += placeholders.empty() ? "?" : ",?";
            values.emplace_back(status);
        }
        sql += " AND status IN (" + placeholders + ")";
    }
    std::vector<PurchaseDraft> drafts;
    for (const auto& row : db_->query(sql + " ORDER BY id", values))
        drafts.push_back(decodePurchaseDraft(row, appID));
    return drafts;
}

// Approving retires every other open or approved draft of the same app, purchase and language,
// whoever wrote it, so at most one approved text per language waits for the upload.
void LumoStore::setPurchaseDraftStatus(int64_t id, const std::string& status) {
    transaction([&] {
        const double now = clock_.now();
        if (status == "approved") {
            const auto rows =
                db_->query("SELECT app_id, purchase_id, locale FROM purchase_drafts WHERE id=?", {id});
            if (!rows.empty()) {
                const auto& row = rows.front();
                db_->run("UPDATE purchase_drafts SET status='superseded', decided_at=? WHERE app_id=? AND "
                         "purchase_id=? AND locale=? AND id<>? AND status IN ('draft','approved')",
                         {now, row["app_id"], row["purchase_id"], row["locale"], id});
            }
        }
        std::optional<double> decidedAt; // a draft again is undecided
        if (status != "draft") decidedAt = now;
        db_->run("UPDATE purchase_drafts SET status=?, decided_at=? WHERE id=?", {status, decidedAt, id});
    });
}

std::optional<PurchaseDraft> LumoStore::purchaseDraft(int64_t id) {
    std::lock_guard lock(mutex_);
    const auto rows = db_->query("SELECT * FROM purchase_drafts WHERE id=?", {id});
    if (rows.empty()) return std::nullopt;
    return decodePurchaseDraft(rows.front(), rows.front().textValue("app_id").value_or(""));
}

} // namespace lumo
