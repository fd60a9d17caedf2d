#include "base/LumoError.h"
#include "store/LumoStore.h"

namespace lumo {

std::optional<std::string> LumoStore::appSetting(const std::string& appID, const std::string& key) {
    std::lock_guard lock(mutex_);
    const auto rows = db_->query("SELECT value FROM app_settings WHERE app_id=? AND key=?", {appID, key});
    return rows.empty() ? std::nullopt : rows.front().textValue("value");
}

std::optional<double> LumoStore::appSettingUpdatedAt(const std::string& appID, const std::string& key) {
    std::lock_guard lock(mutex_);
    const auto rows = db_->query("SELECT updated_at FROM app_settings WHERE app_id=? AND key=?", {appID, key});
    return rows.empty() ? std::nullopt : rows.front().doubleValue("updated_at");
}

void LumoStore::setAppSetting(const std::string& appID, const std::string& key,
                              const std::optional<std::string>& value, double now) {
    std::lock_guard lock(mutex_);
    if (!value) {
        db_->run("DELETE FROM app_settings WHERE app_id=? AND key=?", {appID, key});
        return;
    }
    if (key == "listingSnapshot") recordListingHistory(appID, *value, now);
    db_->run("INSERT INTO app_settings(app_id,key,value,updated_at) VALUES(?,?,?,?) "
             "ON CONFLICT(app_id,key) DO UPDATE SET\n"
             "  updated_at=CASE WHEN app_settings.value IS excluded.value THEN app_settings.updated_at "
             "ELSE excluded.updated_at END,\n"
             "  value=excluded.value",
             {appID, key, *value, now});
}

std::vector<std::pair<std::string, std::string>> LumoStore::appSettings(const std::string& appID,
                                                                        const std::string& keyPrefix) {
    std::lock_guard lock(mutex_);
    const auto rows = db_->query("SELECT key, value FROM app_settings WHERE app_id=?1 "
                                 "AND substr(key,1,length(?2))=?2 ORDER BY key",
                                 {appID, keyPrefix});
    std::vector<std::pair<std::string, std::string>> settings;
    for (const auto& row : rows) {
        auto key = row.textValue("key");
        auto value = row.textValue("value");
        if (key && value) settings.emplace_back(std::move(*key), std::move(*value));
    }
    return settings;
}

void LumoStore::recordListingHistory(const std::string& appID, const std::string& snapshot, double now) {
    try {
        recordListing(*db_, appID, snapshot, now);
    } catch (const std::exception&) {
        // History is a by-product: the snapshot itself is stored all the same.
    }
}

std::optional<std::string> LumoStore::setting(const std::string& key) {
    std::lock_guard lock(mutex_);
    const auto rows = db_->query("SELECT value FROM settings WHERE key=?", {key});
    return rows.empty() ? std::nullopt : rows.front().textValue("value");
}

void LumoStore::setSetting(const std::string& key, const std::optional<std::string>& value) {
    std::lock_guard lock(mutex_);
    if (!value) {
        db_->run("DELETE FROM settings WHERE key=?", {key});
        return;
    }
    db_->run("INSERT INTO settings(key,value) VALUES(?,?) ON CONFLICT(key) DO UPDATE SET value=excluded.value",
             {key, *value});
}

} // namespace lumo
