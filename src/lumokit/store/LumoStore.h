#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>

#include "store/SQLite.h"

namespace lumo {

// The one owner of a process's database connection. Every read and write of persistent data goes
// through its operations, which are safe to call from any thread (one at a time, under its lock).
// The class is declared here and implemented by area (StoreOpen.cpp, StoreSettings.cpp, ...).
class LumoStore {
public:
    explicit LumoStore(const std::string& path);
    LumoStore(const LumoStore&) = delete;
    LumoStore& operator=(const LumoStore&) = delete;

    // "LUMO_DB" (tilde expanded) when set, else the data folder's "Vantor Lumo 2/Lumo.sqlite".
    static std::string defaultPath();

    // Runs the body as one immediate transaction under the store's lock. Store operations called
    // inside the body (on the same thread) join it instead of beginning another.
    template <typename Body>
    auto transaction(Body&& body) -> decltype(body()) {
        std::lock_guard lock(mutex_);
        if (inTransaction_) return body();
        inTransaction_ = true;
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{inTransaction_};
        return db_->transaction(std::forward<Body>(body));
    }

    // --- Apps and tracked keywords (StoreApps.cpp) ---

    // --- Keyword checks and statuses (StoreChecks.cpp) ---

    // --- Apple Ads popularity and top searches (StoreAds.cpp) ---

    // --- Releases and price changes (StoreReleases.cpp) ---

    // --- Rank trend (StoreTrend.cpp) ---

    // --- Listing proposals (StoreProposals.cpp) ---

    // --- String drafts and reviews (StoreDrafts.cpp) ---

    // --- Work cycle (StoreCycle.cpp) ---

    // --- Agent activity and AI-company families (StoreActivity.cpp) ---

    // --- Work summary and language reach (StoreSummary.cpp) ---

    // Per-app settings.
    std::optional<std::string> appSetting(const std::string& appID, const std::string& key);
    std::optional<double> appSettingUpdatedAt(const std::string& appID, const std::string& key);
    void setAppSetting(const std::string& appID, const std::string& key, const std::optional<std::string>& value,
                       double now);

    // Global settings.
    std::optional<std::string> setting(const std::string& key);
    void setSetting(const std::string& key, const std::optional<std::string>& value);

    // The sync migration run as the last step of opening; it never fails the open.
    static void prepareForSync(SQLite& db, const std::string& path);

private:
    void createSchema();
    // Records listing history when "listingSnapshot" is written; never fails the caller.
    void recordListingHistory(const std::string& appID, const std::string& snapshot, double now);

    std::recursive_mutex mutex_;
    std::unique_ptr<SQLite> db_;
    bool inTransaction_ = false;
};

} // namespace lumo
