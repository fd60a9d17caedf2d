#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/Clock.h"
#include "store/AdsPopularity.h"
#include "store/AdsTopTerm.h"
#include "store/KeywordCheck.h"
#include "store/KeywordStatus.h"
#include "store/PriceChange.h"
#include "store/Proposal.h"
#include "store/PurchaseDraft.h"
#include "store/Release.h"
#include "store/Review.h"
#include "store/SQLite.h"
#include "store/SalesRow.h"
#include "store/StringDraft.h"
#include "store/TrackedApp.h"
#include "store/TrackedKeyword.h"
#include "store/TrendPoint.h"
#include "store/VisibilityRow.h"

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
    // The clock gives the times the store stamps on rows it writes.
    explicit LumoStore(const std::string& path, const Clock& clock = SystemClock::shared());
    LumoStore(const LumoStore&) = delete;
    LumoStore& operator=(const LumoStore&) = delete;

    // The database file's absolute path; empty for a database in memory.
    std::string path();
    // "LUMO_DB" (tilde expanded) when set and not empty, else the data folder's "Vantor Lumo 2/Lumo.sqlite".
    static std::string defaultPath();
    // Refuses a value that becomes part of a synced record's key: the service's keys join their
    // parts with "|" unescaped, so a "|" inside one part would make two records one.
    static void requireSyncKeyPart(const std::string& value, const std::string& what);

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

    // Runs the body with the store's connection under its lock, for the areas above the store that
    // keep SQL of their own (the sync's export, state and apply). Inside a transaction of this
    // thread it joins it. No network call or wait belongs in the body.
    template <typename Body>
    auto withConnection(Body&& body) -> decltype(body(std::declval<SQLite&>())) {
        std::lock_guard lock(mutex_);
        return body(*db_);
    }

    // --- Apps and tracked keywords (StoreApps.cpp) ---

    // Inserts the app or updates it; the time it was first saved never changes.
    void saveApp(const TrackedApp& app);
    // All tracked apps by name, ignoring ASCII case.
    std::vector<TrackedApp> apps();
    std::optional<TrackedApp> app(const std::string& appID);
    // Replaces only the app's country list, so a change another process made to the rest of the row
    // meanwhile survives. False when no app has the id.
    bool setAppCountries(const std::string& appID, const std::vector<std::string>& countries);
    // Removes the app with everything that references it.
    void deleteApp(const std::string& appID);
    // Changes when another connection commits; this connection's own writes leave it alone.
    int64_t dataVersion();
    // Tracks the trimmed term (its case kept) in the lower-cased country, or makes it active again,
    // and adds the country to the app's list; all of it or nothing.
    TrackedKeyword addKeyword(const std::string& appID, const std::string& country, const std::string& term,
                              const std::optional<std::string>& idea, const std::optional<std::string>& meaning,
                              const std::optional<std::string>& sounds, const std::string& source);
    void setKeywordActive(int64_t keywordID, bool active);
    // By idea (ignoring ASCII case), then country. Without inactive ones, field labels are left out too.
    std::vector<TrackedKeyword> keywords(const std::string& appID, const std::optional<std::string>& country,
                                         bool includeInactive);

    // --- Keyword checks and statuses (StoreChecks.cpp) ---

    // Adds one check of a keyword; checks are never replaced.
    void saveCheck(const KeywordCheck& check, int64_t keywordID);
    // The keyword's newest checks, newest first; none for an unknown keyword.
    std::vector<KeywordCheck> recentChecks(int64_t keywordID, int64_t limit);
    // What a status's checks carry: everything, or their figures alone (rank, counts, popularity and
    // difficulty, for the figures of every app), without the long lists of top apps and rival ranks.
    enum class CheckDetail { full, figuresOnly };
    // Each active keyword of the app (of one country, or all) with its newest checks (8, or fewer for
    // callers that need only the latest) and its newest Apple Ads figure, in keyword order.
    std::vector<KeywordStatus> keywordStatuses(const std::string& appID,
                                               const std::optional<std::string>& country,
                                               int64_t recentCount = 8,
                                               CheckDetail detail = CheckDetail::full);
    // The time of the app's newest check, dropped keywords included. A check dated after tomorrow
    // (LocalCalendar::endOfTomorrow) is no newest check.
    std::optional<double> lastCheckAt(const std::string& appID, double now);
    // Active keywords never checked or last checked before now minus the days, by country and term; a
    // check dated after tomorrow leaves its keyword due.
    std::vector<TrackedKeyword> dueKeywords(const std::string& appID, int64_t days, double now);

    // --- Apple Ads popularity and top searches (StoreAds.cpp) ---

    // Stores the figures under their lower-cased country and term key; all of them or none.
    void saveAdsPopularity(const std::vector<AdsPopularity>& rows, double fetchedAt);
    // The newest week's figure of every stored term of the countries, keyed country + "|" + term key.
    std::map<std::string, AdsPopularity> latestAdsPopularity(const std::vector<std::string>& countries);
    // Every stored week of one term, oldest first.
    std::vector<AdsPopularity> adsPopularityHistory(const std::string& country, const std::string& term);
    // The country + "|" + term keys stored for the week.
    std::set<std::string> adsPopularityFetched(const std::string& week);
    // The stored top searches of a country, genre and week, or none when never stored.
    std::optional<std::vector<AdsTopTerm>> adsTop(const std::string& country, const std::string& genre,
                                                  const std::string& week);
    void saveAdsTop(const std::vector<AdsTopTerm>& terms, const std::string& country, const std::string& genre,
                    const std::string& week);

    // --- Releases and price changes (StoreReleases.cpp) ---

    // Adds the changes, all of them or none.
    void recordPriceChanges(const std::vector<PriceChange>& changes);
    // Newest first, then by name (unnamed first) and territory.
    std::vector<PriceChange> priceChanges(const std::string& appID);
    // Stores a version's live date; an existing row changes only for the owner's word, or for the
    // public store's over an estimate from sales or App Store Connect.
    void saveRelease(const std::string& appID, const std::string& version, double liveAt, const std::string& source,
                     const std::optional<std::string>& note);
    // Newest live time first.
    std::vector<Release> releases(const std::string& appID);

    // --- Daily sales reports (StoreSales.cpp) ---

    // Replaces the vendor's rows of the day (each stored under that day) and marks the day as read,
    // all of it or nothing.
    void saveSalesDay(const std::string& vendor, const std::string& day, const std::vector<SalesRow>& rows);
    // The vendor's rows of the days from first to last, both included, in no particular order.
    std::vector<SalesRow> salesRows(const std::string& vendor, const std::string& firstDay,
                                    const std::string& lastDay);
    // The units of app downloads in those days by Apple id, summed in the store: no row is kept.
    std::map<std::string, int64_t> downloadUnits(const std::string& vendor, const std::string& firstDay,
                                                 const std::string& lastDay);
    // The same for one app: rows of its SKU and of its in-app purchases (parent SKU), read by index.
    std::vector<SalesRow> appSalesRows(const std::string& vendor, const std::string& sku,
                                       const std::string& firstDay, const std::string& lastDay);
    // The days whose report was read, also those that had no lines.
    std::set<std::string> fetchedSalesDays(const std::string& vendor);
    // Days stored before rows carried a version, ascending.
    std::vector<std::string> salesDaysMissingVersion(const std::string& vendor);
    // Records, as estimated releases at 12:00 UTC, the first day each version of the app was
    // downloaded or updated, when that day is later than the app's first report day and the version
    // has no release yet. Gives the number of releases written.
    int64_t recordReleasesFromSales(const std::string& vendor, const std::string& appID);

    // --- App Analytics rows (StoreVisibility.cpp) ---

    // Stores one report instance whole or not at all: each of its days replaces the stored day unless
    // a later processing of that day is stored, and the instance is marked as read (also without rows).
    void saveVisibilityFile(const std::vector<VisibilityRow>& rows, const std::string& appID,
                            VisibilityReport report, const std::string& instanceID,
                            const std::string& processingDate, double readAt);
    // The instances already read, of both reports.
    std::set<std::string> visibilityInstanceIDs(const std::string& appID);
    // One row per day, territory and source from first to last day (both included), joining both
    // reports' counts; ordered by day.
    std::vector<VisibilityRow> visibilityRows(const std::string& appID, const std::string& firstDay,
                                              const std::string& lastDay);
    // The latest stored day of each report that has one.
    std::map<VisibilityReport, std::string> visibilityReportedThrough(const std::string& appID);
    // The days of the range that the report delivered.
    std::set<std::string> reportedDays(VisibilityReport report, const std::string& appID,
                                       const std::string& firstDay, const std::string& lastDay);
    // Per territory, the days of the range on which the report has rows for it.
    std::map<std::string, std::set<std::string>> reportedTerritoryDays(VisibilityReport report,
                                                                       const std::string& appID,
                                                                       const std::string& firstDay,
                                                                       const std::string& lastDay);
    // Listing locales whose first upload falls from 42 days before to one day after the time.
    std::set<std::string> newListingLocales(const std::string& appID, double reference);

    // --- Rank trend (StoreTrend.cpp) ---

    // One local day of an app's top-10 trend: keywords at rank 10 or better, and keywords checked at
    // all, as they stood after that day's last check.
    // One point per local day with a check of an active keyword, oldest first.
    std::vector<TrendPoint> rankTrend(const std::string& appID);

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

    // --- In-app purchase text drafts (StorePurchaseDrafts.cpp) ---

    // Stores a new "draft" stamped now, removing the author's open draft of the same purchase and
    // language together with its reviews; gives the stored row.
    PurchaseDraft savePurchaseDraft(const PurchaseDraft& draft);
    // The app's drafts by id; all of them when no status is given.
    std::vector<PurchaseDraft> purchaseDrafts(const std::string& appID,
                                              const std::vector<std::string>& statuses = {});
    // Records a decision ("draft" clears its time); an approval supersedes the other open or approved
    // drafts of the same purchase and language. An unknown id changes nothing.
    void setPurchaseDraftStatus(int64_t id, const std::string& status);
    std::optional<PurchaseDraft> purchaseDraft(int64_t id);

    // --- String drafts and reviews (StoreDrafts.cpp) ---

    // Saves the drafts under the given language and clears every verdict on them; all or nothing.
    void saveStringDrafts(const std::string& appID, const std::string& language,
                          const std::vector<StringDraft>& drafts);
    // By language, then key (byte order).
    std::vector<StringDraft> stringDrafts(const std::string& appID,
                                          const std::optional<std::string>& language = std::nullopt);
    // The draft of one language and key, or none.
    std::optional<StringDraft> stringDraft(const std::string& appID, const std::string& language,
                                           const std::string& key);
    // Removes the drafts and their verdicts; all or nothing.
    void deleteStringDrafts(const std::string& appID, const std::string& language,
                            const std::vector<std::string>& keys);
    // One verdict per reviewer and subject: a second one replaces the first.
    void saveReview(const Review& review);
    // Oldest first.
    std::vector<Review> reviews(const std::string& appID);
    // The reviews of one draft, oldest first.
    std::vector<Review> reviews(const std::string& appID, const std::string& subject);
    // The subjects the reviewer gave a verdict on, whatever the verdict.
    std::set<std::string> reviewedSubjects(const std::string& appID, const std::string& reviewer);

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
    // The app's settings whose key begins with the prefix, as (key, value) by key. The prefix is
    // compared as plain text, so no character in it acts as a pattern.
    std::vector<std::pair<std::string, std::string>> appSettings(const std::string& appID,
                                                                 const std::string& keyPrefix);

    // Global settings.
    std::optional<std::string> setting(const std::string& key);
    void setSetting(const std::string& key, const std::optional<std::string>& value);

    // --- Sync state and the sync migration (StoreSync.cpp) ---

    // The sync migration, run as the last step of opening at the time of the open: sync tables, a sync
    // identifier on every row of the six synced tables without a natural key, and, before the first
    // migration of a database that holds apps, a dated backup beside it. When `schemaCurrent` (the
    // database holds every table, index and trigger of this version) only the data steps run. It
    // never fails the open: a failure is written to standard error, leaves the database as it was and
    // gives false. A process that finds another copying the database waits for it up to
    // `lockPatience`, then skips the migration for this open, naming the process it waited for.
    static constexpr std::chrono::milliseconds migrationLockPatience{30'000};
    static bool prepareForSync(SQLite& db, const std::string& path, double now, bool schemaCurrent,
                               std::chrono::milliseconds lockPatience = migrationLockPatience);
    // The body of the migration, inside its transaction; throws.
    static void prepareSyncSchema(SQLite& db, double now, bool schemaCurrent);
    // Copies the database into a new file at the path.
    void backup(const std::string& path);
    // Every table of the store by name, with its row count.
    std::map<std::string, int64_t> tableCounts();

    // One observed state of an app's listing in one locale.
    struct ListingObservation {
        std::string locale;
        double observedAt = 0; // seconds since 1970
        std::optional<std::string> name;
        std::optional<std::string> subtitle;
        std::optional<std::string> keywords;
        bool operator==(const ListingObservation&) const = default;
    };
    // Oldest first; locales in byte order within one instant.
    std::vector<ListingObservation> listingHistory(const std::string& appID);

    // Records the listing languages of a "listingSnapshot" value (a JSON list of listing texts) whose
    // name, subtitle or keyword field differ from that language's newest listing_history row, observed
    // at the given time (seconds since 1970). Runs on the store's own connection, inside its call;
    // throws LumoError::badData when the value is not such a list, or when a statement fails, keeping
    // what it recorded before.
    static void recordListing(SQLite& db, const std::string& appID, const std::string& snapshot, double at);
    static void recordListing(SQLite& db, const std::string& appID, const std::vector<ListingText>& listings,
                              double at);
    // The listing texts of a "listingSnapshot" value; throws LumoError::badData when it is not a JSON
    // list of them.
    static std::vector<ListingText> snapshotListings(const std::string& snapshot);

private:
    // They read and write the store's own connection, on its lock.
    friend struct AgentActivity;
    friend struct AgentFamily;

    // Throws the damaged store's StoreError when a table of the schema is gone from a database marked
    // as up to date, whose schema statements do not run again.
    void requireSchemaTables();
    // Runs the schema statements; false when a column could not be added, so the next open tries again.
    bool createSchema();
    // Appends to each app's countries those of its active keywords; never fails the open.
    void backfillCountries();
    void insertAdsPopularity(const AdsPopularity& row, double fetchedAt);
    // Records listing history when "listingSnapshot" is written; never fails the caller.
    void recordListingHistory(const std::string& appID, const std::string& snapshot, double now);

    const Clock& clock_;
    std::recursive_mutex mutex_;
    std::unique_ptr<SQLite> db_;
    bool inTransaction_ = false;
};

} // namespace lumo
