#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "base/Clock.h"
#include "store/Proposal.h"
#include "store/Review.h"
#include "store/SQLite.h"
#include "store/StringDraft.h"

namespace lumo {

struct AgentActivity;
struct AgentFamily;
struct Cycle;
struct LumoWork;

// The one owner of a process's database connection. Every read and write of persistent data goes
// through its operations, which are safe to call from any thread (one at a time, under its lock).
// The class is declared here and implemented by area (StoreOpen.cpp, StoreSettings.cpp, ...).
class LumoStore {
public:
    // The clock gives the times that operations stamp on what they write.
    explicit LumoStore(const std::string& path, const Clock& clock = SystemClock::shared());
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

    // Stores a new "draft" for the listing's locale, retiring the author's earlier open draft of it.
    Proposal addProposal(const std::string& appID, const ListingText& listing, const std::string& rationale,
                         const std::vector<Proposal::ProposedKeyword>& keywords, const std::string& author);
    std::optional<Proposal> proposal(int64_t id);
    // The app's proposals whose status is one of the given ones, newest first.
    std::vector<Proposal> proposals(const std::string& appID, const std::vector<std::string>& statuses);
    // Sets any status on any proposal (and the listing when given); an approval retires the other
    // open or approved proposals of the same app and locale. An unknown id changes nothing.
    void decideProposal(int64_t id, const std::string& status,
                        const std::optional<ListingText>& newListing = std::nullopt);

    // --- String drafts and reviews (StoreDrafts.cpp) ---

    // Saves the drafts under the given language and clears every verdict on them; all or nothing.
    void saveStringDrafts(const std::string& appID, const std::string& language,
                          const std::vector<StringDraft>& drafts);
    // By language, then key (byte order).
    std::vector<StringDraft> stringDrafts(const std::string& appID,
                                          const std::optional<std::string>& language = std::nullopt);
    // Removes the drafts and their verdicts; all or nothing.
    void deleteStringDrafts(const std::string& appID, const std::string& language,
                            const std::vector<std::string>& keys);
    // One verdict per reviewer and subject: a second one replaces the first.
    void saveReview(const Review& review);
    // Oldest first.
    std::vector<Review> reviews(const std::string& appID);

    // --- Work cycle (StoreCycle.cpp) ---

    // Where the app stands in its four-week cycle; none for an unknown app.
    std::optional<Cycle> cycle(const std::string& appID, double now);
    // Holds the cycle's question back until `from` + `days` days.
    void snoozeQuestion(const std::string& appID, int days, double from);

    // --- Agent activity and AI-company families (StoreActivity.cpp) ---

    // The newest rows first, of one app or of all.
    std::vector<AgentActivity> agentActivity(const std::optional<std::string>& appID, int64_t limit);

    // --- Work summary and language reach (StoreSummary.cpp) ---

    // What Lumo already sent to the App Store for the app.
    LumoWork work(const std::string& appID);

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
    // They read and write the store's own connection, on its lock.
    friend struct AgentActivity;
    friend struct AgentFamily;

    void createSchema();
    // Records listing history when "listingSnapshot" is written; never fails the caller.
    void recordListingHistory(const std::string& appID, const std::string& snapshot, double now);

    const Clock& clock_;
    std::recursive_mutex mutex_;
    std::unique_ptr<SQLite> db_;
    bool inTransaction_ = false;
};

} // namespace lumo
