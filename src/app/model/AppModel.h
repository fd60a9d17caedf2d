#pragma once

#include "account/SidebarOrder.h"
#include "account/VantorAccount.h"
#include "app/model/AppsFilter.h"
#include "app/model/ConcernModel.h"
#include "app/model/DerivedValues.h"
#include "app/model/ModelField.h"
#include "app/model/SelectionIDs.h"
#include "app/model/SelectionTicket.h"
#include "app/model/SettingsTab.h"
#include "app/model/Step.h"
#include "app/model/agent/AgentPrograms.h"
#include "apptext/AppTextHints.h"
#include "asc/ASCContext.h"
#include "asc/ASCListing.h"
#include "base/Clock.h"
#include "impact/VisibilityImpact.h"
#include "pricing/ReleaseImpact.h"
#include "pricing/SavedPricePlan.h"
#include "publish/ASCBuild.h"
#include "publish/ScreenshotUploadPlan.h"
#include "publish/UploadPlan.h"
#include "research/PublicStore.h"
#include "store/AdsPopularity.h"
#include "store/AgentActivity.h"
#include "store/Cycle.h"
#include "store/KeywordCheck.h"
#include "store/Proposal.h"
#include "store/PurchaseDraft.h"
#include "store/Release.h"
#include "store/TrackedApp.h"
#include "store/TrackedKeyword.h"

#include <QObject>
#include <QPointer>
#include <QUuid>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

class QSettings;

namespace lumo {

class AppStoreConnect;
class AppStrings;
class AppTextModel;
class AppleAds;
class AppleAdsVault;
class ConnectionsModel;
class ImpactModel;
class KeywordsModel;
class PortfolioModel;
class PricingModel;
class ShipModel;
struct ModelContext;
class HTTPClient;
class ReleaseAgent;
struct ImpactSummary;
struct ReviewData;
class Schedule;
class SecretStore;
class VantorSync;
struct ModelTracker;
class WorkerPool;
struct UploadRunState;

// The one state object of the window. It lives on the GUI thread, owns the services and the seven
// concerns, and forwards each concern's changes through its own `changed` with the field's name. A
// write first compares: an equal value is stored silently (fields whose values have no equality
// always announce). Each concern owns the operations that write it and the counters that guard
// them, over the ModelContext it is handed; the model keeps only what spans concerns: the selection
// and the step, loading the selected app and its listing, the app list, the agent watch, the start
// routine and its schedules, the draft decisions and the derived values worked out of several
// concerns, and what the model is doing and has to say. Operations are coroutines: they run core
// calls on the worker pool, resume on the GUI thread and report through the fields; none throws to
// a view, except where a comment says so.
//
// Every change of the selected app raises the selection generation. An operation takes a
// SelectionTicket at its start and writes after an await only while the ticket is current, so a
// result for app A that arrives after the owner selected app B is dropped.
class AppModel : public ConcernModel {
    Q_OBJECT
public:
    // The observed fields, for `changed`.
    using Field = ModelField;

    // The selection of the all-apps view; ids beginning with "vantor:" name web-service products.
    static constexpr const char* allApps = SelectionIDs::allApps;
    static constexpr const char* productPrefix = SelectionIDs::productPrefix;

    // What the model is built over. `production()` gives the program's own: the default database,
    // the real clock and timers, the Secret Service, curl, the user's settings.
    struct Services {
        std::string databasePath;
        Schedule* schedule = nullptr;
        std::shared_ptr<SecretStore> secrets;
        std::shared_ptr<HTTPClient> http;
        QSettings* defaults = nullptr; // the user defaults ("followAgents")
        VantorAccount::Environment environment;
        VantorAccount::Servers servers;
        std::string adsKeyFile;
        PublicStore::Hosts publicStore;
        // What the public App Store clients' rate limits wait with.
        Sleeper* sleeper = &SystemSleeper::shared();
        std::string ascBase; // App Store Connect's origin; empty for Apple's own
        // Where the app's Xcode project is looked for; empty for "Developer" in the home folder.
        std::string developerFolder;
        std::string worldBankBase; // the World Bank's indicators API; empty for the real one
        int workerThreads = 4;
        // What the agent runner starts its programs with.
        AgentPrograms agentPrograms;
        // Apple's OAuth token URL and the Apple Ads API base; empty for Apple's own.
        std::string adsTokenURL;
        std::string adsAPIBase;
        static Services production(QSettings& defaults);
    };

    // Opens the store; throws its error when the database cannot be opened. Starts the agent watch.
    explicit AppModel(Services services, QObject* parent = nullptr);
    ~AppModel() override;

    // --- Services ---
    LumoStore& store() { return *store_; }
    // The user's defaults (the XDG config folder), where the screens keep their own settings.
    QSettings& defaults() { return *defaults_; }
    VantorSync& vantor() { return *vantor_; }
    ReleaseAgent& releaseAgent() { return *releaseAgent_; }
    WorkerPool& workers() { return *workers_; }
    Schedule& schedule() { return schedule_; }
    // The Apple Ads key kept on this machine, and the member account that reaches the workspace.
    const AppleAdsVault& adsVault() const { return *vault_; }
    const VantorAccount& account() const { return *account_; }

    // --- The concerns, each with its own fields; their changes arrive through `changed` ---
    const ConnectionsModel& connections() const { return *connections_; }
    const PortfolioModel& portfolio() const { return *portfolio_; }
    const KeywordsModel& keywords() const { return *keywords_; }
    const ImpactModel& impact() const { return *impact_; }
    const PricingModel& pricing() const { return *pricing_; }
    const AppTextModel& appText() const { return *appText_; }
    const ShipModel& ship() const { return *ship_; }
    // The same concerns, for their operations.
    ConnectionsModel& connections() { return *connections_; }
    PortfolioModel& portfolio() { return *portfolio_; }
    KeywordsModel& keywords() { return *keywords_; }
    ImpactModel& impact() { return *impact_; }
    PricingModel& pricing() { return *pricing_; }
    AppTextModel& appText() { return *appText_; }
    ShipModel& ship() { return *ship_; }

    // --- The selection and the step ---
    const std::optional<std::string>& selectedAppID() const { return selectedAppID_; }
    // A different value empties the selected app's data at once and starts loading the new app.
    void setSelectedAppID(std::optional<std::string> value);
    Step step() const { return step_; }
    void setStep(Step value) { assign(step_, value, Field::step); }

    // --- The selected app's listing, which most steps read ---
    const std::optional<ASCListing>& listing() const { return listing_; }
    const std::optional<std::string>& listingError() const { return listingError_; }
    bool listingLoading() const { return listingLoading_; }

    // --- What the model is doing, and what it has to say ---
    const std::optional<std::string>& busy() const { return busy_; }
    const std::optional<double>& progress() const { return progress_; }
    const std::optional<std::string>& checking() const { return checking_; }
    const std::optional<double>& checkProgress() const { return checkProgress_; }
    // The sentence the owner reads about the last operation; a screen may dismiss it.
    const std::optional<std::string>& message() const { return message_; }
    void setMessage(std::optional<std::string> value) { assign(message_, std::move(value), Field::message); }

    // --- The owner's choices the screens pass on ---
    // Every write is kept in the user defaults, also one that changes nothing.
    void setFollowAgents(bool value);
    // What the sidebar searches for, and which apps the all-apps view shows.
    void setSidebarQuery(std::string value);
    void setAppsFilter(std::optional<AppsFilter> value);
    // The store changed beyond the model's own fields (an agent's write, an import): `revision`
    // rises, so the screens that read the store themselves read it again.
    void noteStoreChanged();

    bool checkingVersions() const { return checkingVersions_; }
    // The identity of the running six-hour timer; 0 before the first start.
    uint64_t dailyTimer() const { return dailyTimerID_; }
    bool releaseWatchStarted() const { return releaseWatchStarted_; }
    // Raised by every change of the selected app.
    uint64_t selectionGeneration() const { return selectionGeneration_; }
    // The selection as it is now, for an operation to hold across its awaits: what it read is
    // written only while the ticket is current.
    SelectionTicket selectionTicket() const { return {selectionGeneration_, selectedAppID_}; }

    // --- Derived values ---
    // The selected web-service product's sidebar entry, for an id beginning with "vantor:".
    std::optional<SidebarOrder::Entry> selectedProduct() const;
    std::vector<SidebarOrder::Entry> sidebarEntries() const;
    std::string homeCountry() const;
    std::vector<std::string> homeTopTerms() const;
    std::optional<Cycle> selectedCycle() const;
    // The string catalog is not being read and was last looked up for the selected app (a fresh
    // model, with neither, is ready).
    bool catalogReady() const;
    // The newest activity row of the app younger than `seconds`.
    std::optional<AgentActivity> recentActivity(const std::string& appID, double seconds) const;
    // A new tracker over the model's store and current clients, with its own public-store budget.
    std::shared_ptr<ModelTracker> tracker() const;

    // --- The selected app's derived values (AppModelDerived.cpp) ---
    // The scores and the upload plans are worked out together on the worker pool once per turn of
    // the event loop in which an input changed, and kept in their concerns until the next change;
    // nothing is worked out on the GUI thread.
    ScoreInputs scoreInputs() const;
    std::vector<ListingText> listingTexts() const;
    // How many times the kept derived values were worked out, each kind counted.
    uint64_t derivedRuns() const { return derivedRuns_; }

    // --- Settings ---
    // Asks the window to show the Settings window on the tab.
    void openSettings(SettingsTab tab) { Q_EMIT settingsRequested(tab); }

    // --- Agent watch and reload (AppModelWatch.cpp) ---
    QCoro::Task<> pollAgentActivity();
    QCoro::Task<> reloadFromStore();

    // --- Start routine and schedules (AppModelStart.cpp) ---
    QCoro::Task<> start();
    void startReleaseWatch();
    void startDailyTimer();
    void sessionChanged();
    // The application became active: pending versions at least 10 minutes old are checked.
    void applicationBecameActive();

    // --- App list (AppModelApps.cpp) ---
    QCoro::Task<> reloadApps();

    // --- Loading the selected app (AppModelLoad.cpp) ---
    QCoro::Task<> loadSelectedApp();

    // --- The vendor number ---
    // Stores the typed vendor number (blank removes it) and reads its sales reports at once.
    QCoro::Task<> saveVendorNumber(std::string typed);

    // --- Store releases and pending versions (AppModelReleases.cpp) ---
    QCoro::Task<> checkReleasesIfDue();
    // `minimumAge` in seconds since an app's last version check.
    QCoro::Task<> checkPendingVersions(double minimumAge);

    // --- Keyword checks (AppModelKeywords.cpp) ---
    QCoro::Task<> checkDueKeywords();
    QCoro::Task<> checkKeywords(std::optional<std::string> appID, bool force);

    // --- Listing of the selected app (AppModelListing.cpp) ---
    QCoro::Task<> loadListing();

    // --- Draft decisions (AppModelDecisions.cpp) ---
    // Approving goes through only for a draft of the selected app in its main language. An edited
    // listing replaces the draft's in the same write. Answers the sentence (also put in `message`)
    // when the decision was refused or could not be stored, so a caller holding the owner's edit
    // can keep it; none when it was stored or, as an approval outside the gate, let go.
    QCoro::Task<std::optional<std::string>> decideProposal(Proposal proposal, bool approve,
                                                           std::optional<ListingText> edited = std::nullopt);
    QCoro::Task<> decidePurchaseDraft(PurchaseDraft draft, std::string status);

    // --- Adding an app (AppModelAddApp.cpp) ---
    QCoro::Task<> addApp(ASCApp app);

    // Takes an approved listing draft out of the upload, back to "draft"; a failure is the message.
    QCoro::Task<> moveBackToDraft(Proposal proposal);

    // --- The languages step's countries (AppModelCountries.cpp) ---
    // Stores the selected app's countries alone, then reloads. When clicks overlap, the last one
    // wins in the store whatever order the writes finish in; a failure is the message.
    QCoro::Task<> saveCountries(std::vector<std::string> countries);

Q_SIGNALS:
    void settingsRequested(lumo::SettingsTab tab);
    // Said once, when a read finds the store damaged: the sentence names the file and what to do.
    void storeDamaged(const std::string& sentence);

private:
    friend class ModelStaging;

    // Builds the concerns over the services, each handed what its operations need.
    void makeConcerns();
    QCoro::Task<> startSteps();
    // Runs a load whose reads may find the store damaged: the damage then reaches the owner (the
    // storeDamaged signal and the message) and the load ends there, showing nothing as empty.
    QCoro::Task<> mindingStoreDamage(QCoro::Task<> load);

    void setListing(std::optional<ASCListing> value);
    void setListingError(std::optional<std::string> value) {
        assign(listingError_, std::move(value), Field::listingError);
    }
    void setListingLoading(bool value) { assign(listingLoading_, value, Field::listingLoading); }
    void setBusy(std::optional<std::string> value) { assign(busy_, std::move(value), Field::busy); }
    void setProgress(std::optional<double> value) { assign(progress_, value, Field::progress); }
    void setChecking(std::optional<std::string> value) { assign(checking_, std::move(value), Field::checking); }
    void setCheckProgress(std::optional<double> value) { assign(checkProgress_, value, Field::checkProgress); }

    // Gives the app list the score of the listing just loaded once its audit is worked out.
    void takeListingScore();
    // Drops the kept values whose inputs the field is among and asks for them again.
    void noteDerivedInput(Field field);
    void queueDerived();
    void workOutDerived();
    QCoro::Task<> workOutScores(uint64_t version);
    QCoro::Task<> workOutUploadPlans(uint64_t version);
    // Asks for the review values again after one of their fields changed.
    void noteReviewInput(Field field);
    QCoro::Task<> workOutReviewValues(uint64_t version);
    // The selected app's entry of the app list; null for none, the all-apps view or a product.
    const TrackedApp* selectedApp() const;
    // Re-reads the selected app's stored lists (the agent watch's reload).
    QCoro::Task<> reloadSelectedLists(std::string appID, SelectionTicket ticket);
    struct AppFigures;
    QCoro::Task<AppFigures> readAppFigures(TrackedApp app);
    void applyAppFigures(const std::string& appID, AppFigures figures);
    // The approval gate of the draft decisions: a draft of the selected app in its primary locale.
    bool mayApprove(const std::string& appID, const std::string& locale) const;
    // Refuses, with the reason in `message`, a decision on a draft of an app whose upload runs.
    bool refusedWhileUploading(const std::string& appID);
    static QCoro::Task<> watchAgents(QPointer<AppModel> self);
    static QCoro::Task<> releaseWatchLoop(QPointer<AppModel> self);
    static QCoro::Task<> dailyTimerLoop(QPointer<AppModel> self, std::stop_token stop);

    Schedule& schedule_;
    QSettings* defaults_;
    std::shared_ptr<SecretStore> secrets_;
    // Asked to stop when the model goes: every network call and wait of its work ends at once.
    std::stop_source quit_;
    std::shared_ptr<HTTPClient> http_;
    PublicStore::Hosts publicStoreHosts_;
    Sleeper* sleeper_ = nullptr;
    std::string ascBase_;
    std::string developerFolder_;
    std::string worldBankBase_;
    std::string adsTokenURL_;
    std::string adsAPIBase_;
    std::unique_ptr<LumoStore> store_;
    std::unique_ptr<VantorAccount> account_;
    std::unique_ptr<AppleAdsVault> vault_;
    std::unique_ptr<WorkerPool> workers_;
    std::unique_ptr<VantorSync> vantor_;
    std::unique_ptr<ReleaseAgent> releaseAgent_;
    std::unique_ptr<Sleeper> quitAwareSleeper_;

    std::unique_ptr<ModelContext> context_;
    std::unique_ptr<ConnectionsModel> connections_;
    std::unique_ptr<PortfolioModel> portfolio_;
    std::unique_ptr<KeywordsModel> keywords_;
    std::unique_ptr<ImpactModel> impact_;
    std::unique_ptr<PricingModel> pricing_;
    std::unique_ptr<AppTextModel> appText_;
    std::unique_ptr<ShipModel> ship_;

    std::optional<std::string> selectedAppID_;
    Step step_ = Step::overview;

    std::optional<ASCListing> listing_;
    std::optional<std::string> listingError_;
    bool listingLoading_ = false;

    std::optional<std::string> busy_;
    std::optional<double> progress_;
    std::optional<std::string> checking_;
    std::optional<double> checkProgress_;
    std::optional<std::string> message_;
    bool storeDamageSaid_ = false;

    bool checkingVersions_ = false;
    // Asked to stop when the model goes, so a running keyword pass does not hold the window open.
    std::stop_source keywordPassStop_;
    bool releaseWatchStarted_ = false;
    uint64_t dailyTimerID_ = 0;
    std::stop_source dailyTimerStop_;
    // The selected app's entry the kept or coming score cache is worked out from.
    std::optional<TrackedApp> scoredApp_;
    // The listing load waits for the audit of its listing to score the app in the app list.
    bool listingScoreWanted_ = false;
    // Each kept value's input version rises with every change of its inputs; a result worked out
    // for an older version is dropped.
    std::optional<uint64_t> scoresRunning_;
    std::optional<uint64_t> uploadPlansRunning_;
    bool derivedQueued_ = false;
    uint64_t derivedRuns_ = 0;
    uint64_t selectionGeneration_ = 0;
    uint64_t countryWrites_ = 0;
    std::atomic<uint64_t> storedCountryWrite_{0}; // written inside the store's transactions
    uint64_t reviewVersion_ = 0;
    bool reviewQueued_ = false;
};

} // namespace lumo
