#pragma once

#include "account/SidebarOrder.h"
#include "account/VantorAccount.h"
#include "ads/AdsSuggestion.h"
#include "ads/AppleAdsVault.h"
#include "ads/VantorAdsKey.h"
#include "app/model/AppStats.h"
#include "app/model/AppsFilter.h"
#include "app/model/DerivedValues.h"
#include "app/model/ModelField.h"
#include "app/model/ScoreCache.h"
#include "app/model/SelectionIDs.h"
#include "app/model/SettingsTab.h"
#include "app/model/Step.h"
#include "app/model/agent/AgentPrograms.h"
#include "app/model/overview/ImpactLists.h"
#include "app/model/ship/UploadPlans.h"
#include "apptext/AppTextHints.h"
#include "apptext/AppTextWriteResult.h"
#include "apptext/WorkSize.h"
#include "asc/ASCApp.h"
#include "asc/ASCContext.h"
#include "asc/ASCListing.h"
#include "asc/ASCTokenSource.h"
#include "base/Clock.h"
#include "impact/VisibilityImpact.h"
#include "impact/VisibilityStatus.h"
#include "pricing/PriceChangeImpact.h"
#include "pricing/PriceSuggestion.h"
#include "pricing/ReleaseImpact.h"
#include "pricing/SavedPricePlan.h"
#include "publish/ASCBuild.h"
#include "publish/ScreenshotUploadPlan.h"
#include "publish/UploadPlan.h"
#include "publish/UploadProgress.h"
#include "research/PublicStore.h"
#include "research/Rival.h"
#include "research/StoreApp.h"
#include "store/AgentActivity.h"
#include "store/Cycle.h"
#include "store/LumoStore.h"
#include "store/LumoWork.h"
#include "store/StringReviewIndex.h"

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
class AppleAds;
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

// The one state object of the window. It lives on the GUI thread and holds everything the screens
// show; each observed field announces a change through `changed` with the field's name. A write
// first compares: an equal value is stored silently (fields whose values have no equality always
// announce). Operations are coroutines: they run core calls on the worker pool, resume on the GUI
// thread and report through the fields; none throws to a view, except where a comment says so.
//
// Every change of the selected app raises the selection generation. A loader takes the generation
// with the app at its start and writes after an await only while both still hold, so a result for
// app A that arrives after the owner selected app B is dropped.
class AppModel : public QObject {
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

    // --- Accounts and clients ---
    const std::shared_ptr<AppStoreConnect>& asc() const { return asc_; }
    void setAsc(std::shared_ptr<AppStoreConnect> value);
    const std::optional<ASCTokenSource::Kind>& ascSource() const { return ascSource_; }
    void setAscSource(std::optional<ASCTokenSource::Kind> value) {
        assign(ascSource_, std::move(value), Field::ascSource);
    }
    const std::optional<std::string>& appleProblem() const { return appleProblem_; }
    void setAppleProblem(std::optional<std::string> value) {
        assign(appleProblem_, std::move(value), Field::appleProblem);
    }
    const std::optional<std::string>& vendorNumber() const { return vendorNumber_; }
    void setVendorNumber(std::optional<std::string> value) {
        assign(vendorNumber_, std::move(value), Field::vendorNumber);
    }
    const std::shared_ptr<AppleAds>& ads() const { return ads_; }
    void setAds(std::shared_ptr<AppleAds> value);
    const std::optional<AppleAdsVault::Source>& adsSource() const { return adsSource_; }
    void setAdsSource(std::optional<AppleAdsVault::Source> value) {
        assign(adsSource_, value, Field::adsSource);
    }
    const std::optional<VantorAdsKey>& adsKey() const { return adsKey_; }
    void setAdsKey(std::optional<VantorAdsKey> value) { assign(adsKey_, std::move(value), Field::adsKey); }
    const std::optional<std::string>& adsStatus() const { return adsStatus_; }
    void setAdsStatus(std::optional<std::string> value) {
        assign(adsStatus_, std::move(value), Field::adsStatus);
    }
    const std::vector<AdsSuggestion>& appleIdeas() const { return appleIdeas_; }
    void setAppleIdeas(std::vector<AdsSuggestion> value) {
        assign(appleIdeas_, std::move(value), Field::appleIdeas);
    }
    const std::optional<std::string>& appleIdeasFor() const { return appleIdeasFor_; }
    void setAppleIdeasFor(std::optional<std::string> value) {
        assign(appleIdeasFor_, std::move(value), Field::appleIdeasFor);
    }
    const std::optional<std::string>& appleIdeasError() const { return appleIdeasError_; }
    void setAppleIdeasError(std::optional<std::string> value) {
        assign(appleIdeasError_, std::move(value), Field::appleIdeasError);
    }
    bool appleIdeasLoading() const { return appleIdeasLoading_; }
    void setAppleIdeasLoading(bool value) { assign(appleIdeasLoading_, value, Field::appleIdeasLoading); }

    // --- Apps, selection and lists ---
    const std::vector<TrackedApp>& apps() const { return apps_; }
    void setApps(std::vector<TrackedApp> value) { assign(apps_, std::move(value), Field::apps); }
    const std::map<std::string, Cycle>& cycles() const { return cycles_; }
    const std::optional<std::string>& selectedAppID() const { return selectedAppID_; }
    // A different value empties the selected app's data at once and starts loading the new app.
    void setSelectedAppID(std::optional<std::string> value);
    Step step() const { return step_; }
    void setStep(Step value) { assign(step_, value, Field::step); }
    const std::string& sidebarQuery() const { return sidebarQuery_; }
    void setSidebarQuery(std::string value) { assign(sidebarQuery_, std::move(value), Field::sidebarQuery); }
    const std::optional<AppsFilter>& appsFilter() const { return appsFilter_; }
    void setAppsFilter(std::optional<AppsFilter> value) { assign(appsFilter_, value, Field::appsFilter); }
    const std::map<std::string, AppStats>& appStats() const { return appStats_; }
    const std::map<std::string, int64_t>& appScores() const { return appScores_; }
    const std::map<std::string, LumoWork>& lumoWork() const { return lumoWork_; }
    // First-time downloads of the last 31 UTC days, by the sales report's Apple identifier.
    const std::map<std::string, int>& downloads30() const { return downloads30_; }
    void setDownloads30(std::map<std::string, int> value) {
        assign(downloads30_, std::move(value), Field::downloads30);
    }
    // The downloads around each app's latest release, by app id.
    const std::map<std::string, ReleaseImpact>& appImpacts() const { return appImpacts_; }
    const std::vector<ASCApp>& accountApps() const { return accountApps_; }
    void setAccountApps(std::vector<ASCApp> value) {
        assign(accountApps_, std::move(value), Field::accountApps);
    }
    const std::vector<AgentActivity>& activity() const { return activity_; }
    bool followAgents() const { return followAgents_; }
    // Every write is kept in the user defaults, also one that changes nothing.
    void setFollowAgents(bool value);
    const std::optional<int64_t>& lastActivityID() const { return lastActivityID_; }
    int64_t revision() const { return revision_; }
    void setRevision(int64_t value) { assign(revision_, value, Field::revision); }

    // --- The selected app's data ---
    const std::vector<KeywordStatus>& statuses() const { return statuses_; }
    void setStatuses(std::vector<KeywordStatus> value);
    const std::vector<TrendPoint>& trend() const { return trend_; }
    void setTrend(std::vector<TrendPoint> value) { assign(trend_, std::move(value), Field::trend); }
    const std::vector<Proposal>& proposals() const { return proposals_; }
    void setProposals(std::vector<Proposal> value);
    const std::vector<Review>& reviews() const { return reviews_; }
    void setReviews(std::vector<Review> value);
    const std::vector<PurchaseDraft>& purchaseDrafts() const { return purchaseDrafts_; }
    void setPurchaseDrafts(std::vector<PurchaseDraft> value) {
        assign(purchaseDrafts_, std::move(value), Field::purchaseDrafts);
    }
    const std::optional<ASCListing>& listing() const { return listing_; }
    void setListing(std::optional<ASCListing> value);
    const std::optional<std::string>& listingError() const { return listingError_; }
    void setListingError(std::optional<std::string> value) {
        assign(listingError_, std::move(value), Field::listingError);
    }
    bool listingLoading() const { return listingLoading_; }
    void setListingLoading(bool value) { assign(listingLoading_, value, Field::listingLoading); }
    const std::optional<ASCContext>& context() const { return context_; }
    void setContext(std::optional<ASCContext> value) { replace(context_, std::move(value), Field::context); }
    const std::optional<std::string>& contextError() const { return contextError_; }
    void setContextError(std::optional<std::string> value) {
        assign(contextError_, std::move(value), Field::contextError);
    }
    // The selected app's current release measured from stored sales, and its earlier releases,
    // newest first.
    const std::optional<ReleaseImpact>& impact() const { return impact_; }
    void setImpact(std::optional<ReleaseImpact> value) { replace(impact_, std::move(value), Field::impact); }
    const std::vector<ReleaseImpact>& impactHistory() const { return impactHistory_; }
    void setImpactHistory(std::vector<ReleaseImpact> value) {
        replace(impactHistory_, std::move(value), Field::impactHistory);
    }
    bool impactLoading() const { return impactLoading_; }
    void setImpactLoading(bool value) { assign(impactLoading_, value, Field::impactLoading); }
    const std::optional<VisibilityImpact>& visibility() const { return visibility_; }
    void setVisibility(std::optional<VisibilityImpact> value) {
        replace(visibility_, std::move(value), Field::visibility);
    }
    const std::optional<VisibilityStatus>& visibilityStatus() const { return visibilityStatus_; }
    void setVisibilityStatus(std::optional<VisibilityStatus> value) {
        assign(visibilityStatus_, std::move(value), Field::visibilityStatus);
    }
    bool visibilityLoading() const { return visibilityLoading_; }
    void setVisibilityLoading(bool value) { assign(visibilityLoading_, value, Field::visibilityLoading); }
    const std::optional<std::string>& visibilityError() const { return visibilityError_; }
    void setVisibilityError(std::optional<std::string> value) {
        assign(visibilityError_, std::move(value), Field::visibilityError);
    }
    const std::optional<std::string>& visibilityVantorNote() const { return visibilityVantorNote_; }
    void setVisibilityVantorNote(std::optional<std::string> value) {
        assign(visibilityVantorNote_, std::move(value), Field::visibilityVantorNote);
    }
    // Visibility from the web service per app, with the time it was fetched.
    struct FetchedVisibility {
        VisibilityImpact impact;
        double at = 0;
    };
    const std::map<std::string, FetchedVisibility>& vantorVisibility() const { return vantorVisibility_; }
    void setVantorVisibility(std::map<std::string, FetchedVisibility> value) {
        replace(vantorVisibility_, std::move(value), Field::vantorVisibility);
    }

    // --- Sales and pricing ---
    const std::optional<std::string>& salesStatus() const { return salesStatus_; }
    void setSalesStatus(std::optional<std::string> value) {
        assign(salesStatus_, std::move(value), Field::salesStatus);
    }
    // Per purchase id: the suggested prices, one per territory.
    const std::map<std::string, std::vector<PriceSuggestion>>& priceSuggestions() const {
        return priceSuggestions_;
    }
    void setPriceSuggestions(std::map<std::string, std::vector<PriceSuggestion>> value) {
        assign(priceSuggestions_, std::move(value), Field::priceSuggestions);
    }
    // Per purchase id: the saved plan, and its chosen price point id per territory.
    const std::map<std::string, SavedPricePlan>& savedPrices() const { return savedPrices_; }
    void setSavedPrices(std::map<std::string, SavedPricePlan> value) {
        assign(savedPrices_, std::move(value), Field::savedPrices);
    }
    const std::map<std::string, std::map<std::string, std::string>>& pricePlans() const {
        return pricePlans_;
    }
    void setPricePlans(std::map<std::string, std::map<std::string, std::string>> value) {
        assign(pricePlans_, std::move(value), Field::pricePlans);
    }
    const std::optional<std::string>& pricingStatus() const { return pricingStatus_; }
    void setPricingStatus(std::optional<std::string> value) {
        assign(pricingStatus_, std::move(value), Field::pricingStatus);
    }

    // --- Operation status ---
    const std::optional<std::string>& busy() const { return busy_; }
    void setBusy(std::optional<std::string> value) { assign(busy_, std::move(value), Field::busy); }
    const std::optional<double>& progress() const { return progress_; }
    void setProgress(std::optional<double> value) { assign(progress_, value, Field::progress); }
    const std::optional<std::string>& checking() const { return checking_; }
    void setChecking(std::optional<std::string> value) {
        assign(checking_, std::move(value), Field::checking);
    }
    const std::optional<double>& checkProgress() const { return checkProgress_; }
    void setCheckProgress(std::optional<double> value) {
        assign(checkProgress_, value, Field::checkProgress);
    }
    const std::optional<std::string>& message() const { return message_; }
    void setMessage(std::optional<std::string> value) { assign(message_, std::move(value), Field::message); }

    // --- Builds ---
    const std::vector<ASCBuild>& builds() const { return builds_; }
    void setBuilds(std::vector<ASCBuild> value) { assign(builds_, std::move(value), Field::builds); }
    const std::optional<std::string>& attachedBuildID() const { return attachedBuildID_; }
    void setAttachedBuildID(std::optional<std::string> value) {
        assign(attachedBuildID_, std::move(value), Field::attachedBuildID);
    }

    // --- App text ---
    // The selected app's string source; a snapshot, so every write announces.
    const std::shared_ptr<const AppStrings>& catalog() const { return catalog_; }
    void setCatalog(std::shared_ptr<const AppStrings> value) {
        replace(catalog_, std::move(value), Field::catalog);
    }
    const std::optional<std::string>& catalogError() const { return catalogError_; }
    void setCatalogError(std::optional<std::string> value) {
        assign(catalogError_, std::move(value), Field::catalogError);
    }
    bool catalogLoading() const { return catalogLoading_; }
    void setCatalogLoading(bool value) { assign(catalogLoading_, value, Field::catalogLoading); }
    const std::optional<std::string>& catalogChecked() const { return catalogChecked_; }
    void setCatalogChecked(std::optional<std::string> value) {
        assign(catalogChecked_, std::move(value), Field::catalogChecked);
    }
    const std::optional<AppTextHints::Check>& textHints() const { return textHints_; }
    void setTextHints(std::optional<AppTextHints::Check> value) {
        replace(textHints_, std::move(value), Field::textHints);
    }
    const std::optional<WorkSize>& workSize() const { return workSize_; }
    void setWorkSize(std::optional<WorkSize> value) { assign(workSize_, std::move(value), Field::workSize); }
    const std::vector<AppTextWriteResult>& stringWriteProblems() const { return stringWriteProblems_; }
    void setStringWriteProblems(std::vector<AppTextWriteResult> value) {
        assign(stringWriteProblems_, std::move(value), Field::stringWriteProblems);
    }
    const std::set<std::string>& acceptedHints() const { return acceptedHints_; }
    void setAcceptedHints(std::set<std::string> value) {
        assign(acceptedHints_, std::move(value), Field::acceptedHints);
    }
    const std::vector<StringDraft>& stringDrafts() const { return stringDrafts_; }
    void setStringDrafts(std::vector<StringDraft> value);
    const StringReviewIndex& stringReviewIndex() const { return stringReviewIndex_; }
    const std::vector<StringDraft>& passedStringDrafts() const { return passedStringDrafts_; }
    const std::optional<std::string>& suggestedProject() const { return suggestedProject_; }
    void setSuggestedProject(std::optional<std::string> value) {
        assign(suggestedProject_, std::move(value), Field::suggestedProject);
    }

    // --- Rivals ---
    const std::vector<Rival>& rivals() const { return rivals_; }
    void setRivals(std::vector<Rival> value);
    const std::optional<std::string>& rivalError() const { return rivalError_; }
    void setRivalError(std::optional<std::string> value) {
        assign(rivalError_, std::move(value), Field::rivalError);
    }
    const std::vector<StoreApp>& rivalShots() const { return rivalShots_; }
    void setRivalShots(std::vector<StoreApp> value) {
        assign(rivalShots_, std::move(value), Field::rivalShots);
    }
    const std::optional<std::string>& rivalShotsKey() const { return rivalShotsKey_; }
    void setRivalShotsKey(std::optional<std::string> value) {
        assign(rivalShotsKey_, std::move(value), Field::rivalShotsKey);
    }
    bool rivalShotsLoading() const { return rivalShotsLoading_; }
    void setRivalShotsLoading(bool value) { assign(rivalShotsLoading_, value, Field::rivalShotsLoading); }
    // Why the list of `rivalShotsKey` couldn't be read; none once a read succeeds.
    const std::optional<std::string>& rivalShotsError() const { return rivalShotsError_; }
    void setRivalShotsError(std::optional<std::string> value) {
        assign(rivalShotsError_, std::move(value), Field::rivalShotsError);
    }

    // --- Screenshots and upload ---
    bool showUploadConfirm() const { return showUploadConfirm_; }
    void setShowUploadConfirm(bool value) { assign(showUploadConfirm_, value, Field::showUploadConfirm); }
    bool shipScreenshots() const { return shipScreenshots_; }
    const std::optional<ScreenshotUploadPlan>& shotPlan() const { return shotPlan_; }
    bool shotPlanLoading() const { return shotPlanLoading_; }
    void setShotPlanLoading(bool value) { assign(shotPlanLoading_, value, Field::shotPlanLoading); }
    const std::optional<std::string>& shotPlanError() const { return shotPlanError_; }
    void setShotPlanError(std::optional<std::string> value) {
        assign(shotPlanError_, std::move(value), Field::shotPlanError);
    }
    const std::set<std::string>& shotSkipped() const { return shotSkipped_; }
    const std::map<std::string, std::string>& shotFolders() const { return shotFolders_; }
    void setShotFolders(std::map<std::string, std::string> value) {
        assign(shotFolders_, std::move(value), Field::shotFolders);
    }
    const std::optional<QUuid>& shotRun() const { return shotRun_; }
    void setShotRun(std::optional<QUuid> value) { assign(shotRun_, value, Field::shotRun); }
    const std::optional<std::string>& uploadingAppID() const { return uploadingAppID_; }
    // Whether an upload run of the app is under way, from its checks to its outcome: the app's
    // drafts take no decision and its price plans no new save meanwhile. `uploadingAppID` names the
    // app only once the checks passed.
    bool uploadRuns(const std::string& appID) const {
        return uploadRunAppID_ == appID || uploadingAppID_ == appID;
    }
    // Why the app's draft decisions (approve, reject, edit, move back) are held: while its upload
    // runs, the tip of every such control; none otherwise.
    std::optional<std::string> draftDecisionsHeld(const std::string& appID) const;
    void setUploadingAppID(std::optional<std::string> value) {
        assign(uploadingAppID_, std::move(value), Field::uploadingAppID);
    }
    // While the upload run sends its plan: how many steps went out and which one is going.
    const std::optional<UploadProgress>& uploadProgress() const { return uploadProgress_; }
    void setUploadProgress(std::optional<UploadProgress> value) {
        assign(uploadProgress_, std::move(value), Field::uploadProgress);
    }
    const std::optional<double>& stoppedUpload() const { return stoppedUpload_; }
    void setStoppedUpload(std::optional<double> value) {
        assign(stoppedUpload_, value, Field::stoppedUpload);
    }

    // --- Bookkeeping ---
    const std::optional<ScoreCache>& scoreCache() const { return scoreCache_; }
    ScoreCache& scoreCacheForFilling();
    bool checkingVersions() const { return checkingVersions_; }
    // The identity of the running six-hour timer; 0 before the first start.
    uint64_t dailyTimer() const { return dailyTimerID_; }
    bool releaseWatchStarted() const { return releaseWatchStarted_; }
    // Raised by every change of the selected app.
    uint64_t selectionGeneration() const { return selectionGeneration_; }

    // --- Derived values ---
    // The selected web-service product's sidebar entry, for an id beginning with "vantor:".
    std::optional<SidebarOrder::Entry> selectedProduct() const;
    std::vector<SidebarOrder::Entry> sidebarEntries() const;
    std::string homeCountry() const;
    std::vector<std::string> homeTopTerms() const;
    std::optional<Cycle> selectedCycle() const;
    // The string catalog is not being read and was last looked up for the selected app (a fresh
    // model, with neither, is ready).
    bool catalogReady() const { return !catalogLoading_ && catalogChecked_ == selectedAppID_; }
    // The newest activity row of the app younger than `seconds`.
    std::optional<AgentActivity> recentActivity(const std::string& appID, double seconds) const;
    // Hooks of the upload run: a progress note counts only while its run is current; a planned
    // item passes when chosen and not yet listed.
    void progressNote(std::string text, QUuid run);

    // A new tracker over the model's store and current clients, with its own public-store budget.
    std::shared_ptr<ModelTracker> tracker() const;

    // --- The selected app's derived values (AppModelDerived.cpp) ---
    // Worked out together on the worker pool once per turn of the event loop in which `statuses`,
    // `listing`, `proposals`, `reviews`, `rivals`, the selected app's entry in `apps` or the
    // selection changed, and kept until the next such change; `derivedValues` announces their
    // arrival. Until then a reader gets an empty value (the audit: none) and nothing is worked out
    // on the GUI thread. A returned reference holds until the next change.
    ScoreInputs scoreInputs() const;
    std::vector<ListingText> listingTexts() const;
    const std::vector<BoardRow>& board();
    // The same rows, kept alive for as long as the caller holds them.
    std::shared_ptr<const std::vector<BoardRow>> sharedBoard() const;
    // None until worked out: "no score yet" is not "no score".
    const AuditSummary* audit();
    const std::map<int64_t, KeywordAdvice>& advice();
    const std::map<std::string, int64_t>& previousScores();
    const std::vector<Proposal>& previewDrafts();
    const std::optional<AuditSummary>& draftAudit();
    const AuditCardFigures& auditCard();
    // `Rivals::rows` of the statuses and the watched rivals.
    std::shared_ptr<const std::vector<Rivals::Row>> rivalRows() const;
    std::vector<Review> reviewsForSubject(const std::string& subject) const;
    // The upload plans of `uploadPlan` with the current price plans and of `effectiveShotPlan`,
    // kept the same way until the listing, drafts, context, saved prices, screenshot plan or its
    // switches change; none until worked out.
    const std::optional<UploadPlans>& uploadPlans() const { return uploadPlans_; }
    // How many times the kept derived values were worked out, each kind counted.
    uint64_t derivedRuns() const { return derivedRuns_; }
    // The review step's and the impact summary's data for the selected app's last release, worked
    // out on the worker pool after their fields change (`reviewValues` announces them). The last
    // result stays until the next one arrives, so a flag's change never blanks a screen; another
    // selection drops it at once. Null without a last release or before the first result; a screen
    // keeps what it shows alive by holding the pointer.
    std::shared_ptr<const ReviewData> reviewData() const { return reviewData_; }
    std::shared_ptr<const ImpactSummary> impactSummary() const { return impactSummary_; }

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

    // --- Apple Ads (AppModelAds.cpp) ---
    QCoro::Task<> connectAppleAds();
    // Throws when no member session is usable or the workspace refuses the key.
    QCoro::Task<std::string> moveAdsKeyToVantor();
    QCoro::Task<> refreshAdsPopularity(bool force);
    QCoro::Task<> loadAppleIdeas(std::string seed);
    QCoro::Task<> trackIdea(std::string term, std::string country);

    // --- Loading the selected app (AppModelLoad.cpp) ---
    QCoro::Task<> loadSelectedApp();

    // --- App Store Connect and the vendor number (AppModelConnect.cpp) ---
    QCoro::Task<> connectAppStoreConnect();
    // Stores the typed vendor number (blank removes it) and reads its sales reports at once.
    QCoro::Task<> saveVendorNumber(std::string typed);

    // --- Store releases and pending versions (AppModelReleases.cpp) ---
    QCoro::Task<> checkReleasesIfDue();
    // `minimumAge` in seconds since an app's last version check.
    QCoro::Task<> checkPendingVersions(double minimumAge);

    // --- Daily sales, downloads and release impact (AppModelSales.cpp, AppModelImpact.cpp) ---
    QCoro::Task<> readSalesReports();
    QCoro::Task<> recordReleasesFromSales(std::string vendor);
    QCoro::Task<> loadDownloads();
    QCoro::Task<> loadImpact();
    // One release measured from the stored sales; none when the reports do not cover it.
    QCoro::Task<std::optional<ReleaseImpact>> releaseImpact(TrackedApp app, std::optional<Release> release,
                                                            bool lookUpSKU, std::optional<double> nextLiveAt,
                                                            std::optional<double> previousLiveAt);

    // --- Keyword checks (AppModelKeywords.cpp) ---
    QCoro::Task<> checkDueKeywords();
    QCoro::Task<> checkKeywords(std::optional<std::string> appID, bool force);

    // --- Rivals (AppModelRivals.cpp) ---
    QCoro::Task<> loadRivals();
    // True when the app is watched now (added, or already watched).
    QCoro::Task<bool> watchRival(int64_t storeID);
    QCoro::Task<> unwatchRival(int64_t storeID);
    // Reads the list of one country unless it is kept already; a list that failed is read again.
    QCoro::Task<> loadRivalShots(std::string country);

    // --- Listing, saved price plans, screenshots and visibility of the selected app
    // (AppModelListing.cpp, AppModelPricePlans.cpp, AppModelVisibility.cpp) ---
    QCoro::Task<> loadListing();
    // Reads the selected app's saved plan of one purchase into `savedPrices` and `pricePlans`.
    QCoro::Task<> loadPricePlans(std::string purchaseID);
    QCoro::Task<> loadScreenshotFolder();
    QCoro::Task<> loadVisibility();
    // The release whose visibility is shown, with the next release's live time.
    struct VisibilityRelease {
        Release release;
        std::optional<double> nextLiveAt;
    };
    QCoro::Task<std::optional<VisibilityRelease>> visibilityRelease(TrackedApp app);

    // --- Web-service visibility and analytics report requests (AppModelVantorVisibility.cpp) ---
    // `force` passes the half-hour cache of the web service's analysis and the report download's
    // own spacing.
    QCoro::Task<> refreshVantorVisibility(bool force);
    // True when the card now shows the web service's analysis for the app.
    QCoro::Task<bool> fetchVantorVisibility(TrackedApp app, bool force);
    QCoro::Task<> requestVisibilityReports();
    // Clears `visibilityLoading` while the app is still selected as it was in the generation.
    void finishVisibilityLoading(const TrackedApp& app, uint64_t generation);
    void showVisibility(VisibilityImpact impact) { setVisibility(std::move(impact)); }

    // --- Price suggestions and plans (AppModelPriceSuggestions.cpp) ---
    QCoro::Task<> loadPriceSuggestions(std::string purchaseID);
    // Keeps the chosen price point id per territory and stores the plan; an empty choice removes it.
    QCoro::Task<> savePricePlan(std::string purchaseID, std::map<std::string, std::string> chosen);
    void clearPricingStatus() { setPricingStatus(std::nullopt); }
    // Safe from any thread: the text reaches `pricingStatus` on the GUI thread, in report order.
    void reportPricingProgress(std::string text);

    // --- The string catalog, its hints and drafts (AppModelCatalog.cpp, AppModelAppText.cpp) ---
    QCoro::Task<> loadStringCatalog();
    // The languages the app text step lists, and those the string source is asked to export.
    std::vector<std::string> appTextRows() const;
    std::vector<std::string> stringExportLanguages() const;
    // Ends a catalog load made for the app: marks it checked only while it is still selected.
    void finishCatalogCheck(const std::string& appID);
    // Keeps the chosen String Catalog, Xcode project or workspace and loads it.
    QCoro::Task<> setStringCatalog(std::string path);
    QCoro::Task<> acceptTextHint(AppTextHints::Example hint);

    // --- Writing translations into the project (AppModelTranslations.cpp) ---
    QCoro::Task<> writeTranslations();
    // Discards the drafts of one language and reloads the app text.
    QCoro::Task<> deleteStringDrafts(std::string language);

    // --- Draft decisions, go-live and adding apps (AppModelDecisions.cpp) ---
    // Approving goes through only for a draft of the selected app in its main language. An edited
    // listing replaces the draft's in the same write. Answers the sentence (also put in `message`)
    // when the decision was refused or could not be stored, so a caller holding the owner's edit
    // can keep it; none when it was stored or, as an approval outside the gate, let go.
    QCoro::Task<std::optional<std::string>> decideProposal(Proposal proposal, bool approve,
                                                           std::optional<ListingText> edited = std::nullopt);
    QCoro::Task<> decidePurchaseDraft(PurchaseDraft draft, std::string status);
    // The App Store text the purchase draft would replace.
    std::optional<ASCPurchase::Text> currentPurchaseText(const PurchaseDraft& draft) const;
    // `day` in seconds since 1970.
    QCoro::Task<> recordGoLive(double day);
    QCoro::Task<> snoozeQuestion();
    QCoro::Task<> addApp(ASCApp app);

    // --- Builds of the editable version and purchases out of review (AppModelBuilds.cpp) ---
    QCoro::Task<> loadBuilds();
    QCoro::Task<> attachBuild(ASCBuild build);
    QCoro::Task<> takePurchaseOutOfReview(ASCPurchase purchase);

    // --- The upload plan (AppModelUploadPlan.cpp) ---
    // The saved price plans of the purchases App Store Connect still lists, by purchase id.
    std::map<std::string, SavedPricePlan> currentPricePlans() const;
    // Every edit the selected app's approved work needs; none when there is nothing to plan against
    // (no listing, a listing of another app, drafts of another app). Recomputed on every call.
    std::optional<UploadPlan> uploadPlan(const std::map<std::string, SavedPricePlan>& pricePlans) const;
    // The same over inputs held apart from the model, for the worker pool.
    static std::optional<UploadPlan> planUpload(const std::optional<ASCListing>& listing,
                                                const TrackedApp* app, const std::vector<Proposal>& proposals,
                                                const std::vector<PurchaseDraft>& purchaseDrafts,
                                                const std::optional<ASCContext>& context,
                                                const std::map<std::string, SavedPricePlan>& pricePlans);
    // The current plans with the prices App Store Connect holds now; throws the first failed read.
    QCoro::Task<std::map<std::string, SavedPricePlan>> rereadPricePlans();

    // --- Upload run records (AppModelUploadRecords.cpp) ---
    // Shows an upload of the selected app that stopped part-way, marks what Apple already has.
    QCoro::Task<> loadUploadRun();

    // --- New versions and the fastlane folder (AppModelVersions.cpp) ---
    QCoro::Task<> createVersion(std::string versionString);
    QCoro::Task<> writeFastlaneFolder(std::string folder);

    // --- The upload run (AppModelUpload.cpp) ---
    // Sends the selected app's upload plan; reports in `message`, never throws, cannot be stopped.
    QCoro::Task<> upload();

    // --- Screenshot shipping and plan (AppModelScreenshots.cpp) ---
    // The ship step's switch, stored per app; switching on makes a new plan.
    QCoro::Task<> setShipScreenshots(bool ship);
    // The ship step's per-language switch; `include` true sends the locale's screenshots.
    QCoro::Task<> setShotSkipped(std::string locale, bool include);
    // The selected app's screenshot upload plan from its folder and current listing.
    QCoro::Task<> refreshShotPlan();
    // `shotPlan` without the skipped locales' sets and blockers; recomputed on every call.
    std::optional<ScreenshotUploadPlan> effectiveShotPlan() const;
    static std::optional<ScreenshotUploadPlan>
    narrowedShotPlan(const std::optional<ScreenshotUploadPlan>& plan, const std::set<std::string>& skipped);
    bool sendsScreenshots() const;
    // Screenshots are off, or their plan has nothing left to send.
    bool screenshotsSettled() const;
    std::string screenshotFolder() const;
    // Takes an approved listing draft out of the upload, back to "draft"; a failure is the message.
    QCoro::Task<> moveBackToDraft(Proposal proposal);

    // --- The languages step's own reads and writes (AppModelCountries.cpp) ---
    // Stores the selected app's countries alone, then reloads. When clicks overlap, the last one
    // wins in the store whatever order the writes finish in; a failure is the message.
    QCoro::Task<> saveCountries(std::vector<std::string> countries);
    struct KeywordHistory {
        std::vector<KeywordCheck> checks; // the last 26, newest first
        std::vector<AdsPopularity> apple; // every stored week, oldest first
    };
    // Read on a worker; a list that cannot be read is empty.
    QCoro::Task<KeywordHistory> keywordHistory(TrackedKeyword keyword);
    // --- Price changes of the selected app (AppModelPriceImpacts.cpp) ---
    // What each price change sent for the app did to its sales, newest first, over 28-day windows;
    // read with the selected app's data.
    const std::vector<PriceChangeImpact>& priceImpacts() const { return priceImpacts_; }
    void setPriceImpacts(std::vector<PriceChangeImpact> value) {
        replace(priceImpacts_, std::move(value), Field::priceImpacts);
    }
    QCoro::Task<> loadPriceImpacts();

    // --- The did-the-update-work card's data (AppModelImpactCard.cpp) ---
    // The selected app's first-time downloads day by day around the impact's go-live day, or why
    // there is nothing to draw; read on a worker whenever the impact is measured anew.
    const ImpactLists::Series& impactDaily() const { return impactDaily_; }
    void setImpactDaily(ImpactLists::Series value) {
        replace(impactDaily_, std::move(value), Field::impactDaily);
    }
    // The selected app's listing drafts that were uploaded, to tell which languages an update added.
    const std::vector<Proposal>& releaseListings() const { return releaseListings_; }
    void setReleaseListings(std::vector<Proposal> value) {
        replace(releaseListings_, std::move(value), Field::releaseListings);
    }
    QCoro::Task<> loadImpactCard();

Q_SIGNALS:
    void changed(lumo::ModelField field);
    void settingsRequested(lumo::SettingsTab tab);

private:
    void showStoredRivals(std::vector<Rival> list, uint64_t write);
    template <typename T> void assign(T& field, T value, Field name) {
        if (field == value) {
            field = std::move(value);
            return;
        }
        field = std::move(value);
        Q_EMIT changed(name);
    }
    template <typename T> void replace(T& field, T value, Field name) {
        field = std::move(value);
        Q_EMIT changed(name);
    }
    // Drops the score cache and asks for it to be worked out again.
    void clearScoreCache();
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
    void rebuildStringReviews();
    void setActivity(std::vector<AgentActivity> value) {
        assign(activity_, std::move(value), Field::activity);
    }
    void setLastActivityID(std::optional<int64_t> value) {
        assign(lastActivityID_, value, Field::lastActivityID);
    }
    void putCycle(const std::string& appID, std::optional<Cycle> cycle);
    // Sets or, for none, removes a purchase's entries of `savedPrices` and `pricePlans`.
    void putPricePlan(const std::string& purchaseID, std::optional<SavedPricePlan> plan);
    // The selected app's entry of the app list; null for none, the all-apps view or a product.
    const TrackedApp* selectedApp() const;
    // True while the app is still selected as it was when the generation was taken.
    bool stillSelected(const std::string& appID, uint64_t generation) const;
    // Re-reads the selected app's stored lists (the agent watch's reload).
    QCoro::Task<> reloadSelectedLists(const std::string& appID, uint64_t generation);
    struct AppFigures;
    QCoro::Task<> measureSelectedReleases(TrackedApp app, uint64_t generation);
    QCoro::Task<> applyAppFigures(const TrackedApp& app);
    // The approval gate of the draft decisions: a draft of the selected app in its primary locale.
    bool mayApprove(const std::string& appID, const std::string& locale) const;
    // Refuses, with the reason in `message`, a decision on a draft of an app whose upload runs.
    bool refusedWhileUploading(const std::string& appID);
    // Whether the catalog load numbered `load` is still the newest and its app still selected.
    bool ownsCatalogLoad(const std::string& appID, uint64_t generation, uint64_t load) const;
    // Offers the app's Xcode project found by its bundle id as `suggestedProject`.
    QCoro::Task<> suggestProject(std::string appID, uint64_t generation, uint64_t load);
    // The upload run's phases (AppModelUpload.cpp); the screenshot phase is in AppModelScreenshots.cpp.
    QCoro::Task<bool> prepareUploadRun(UploadRunState& run);
    QCoro::Task<> markUploadedDrafts(UploadRunState& run, const std::vector<int64_t>& proposals,
                                     const std::vector<int64_t>& purchaseDrafts);
    QCoro::Task<> settlePricePlans(UploadRunState& run);
    QCoro::Task<std::string> uploadRunScreenshots(const UploadRunState& run);
    void putShipScreenshots(bool value) { assign(shipScreenshots_, value, Field::shipScreenshots); }
    void putShotSkipped(std::set<std::string> value) {
        assign(shotSkipped_, std::move(value), Field::shotSkipped);
    }
    void putShotPlan(std::optional<ScreenshotUploadPlan> value) {
        replace(shotPlan_, std::move(value), Field::shotPlan);
    }
    // The ellipsis findings of the app's project, for the screenshot review.
    QCoro::Task<std::set<std::string>> ellipsisTextsOf(std::string appID);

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

    std::shared_ptr<AppStoreConnect> asc_;
    std::optional<ASCTokenSource::Kind> ascSource_;
    std::optional<std::string> appleProblem_;
    std::optional<std::string> vendorNumber_;
    std::shared_ptr<AppleAds> ads_;
    std::optional<AppleAdsVault::Source> adsSource_;
    std::optional<VantorAdsKey> adsKey_;
    std::optional<std::string> adsStatus_;
    std::vector<AdsSuggestion> appleIdeas_;
    std::optional<std::string> appleIdeasFor_;
    std::optional<std::string> appleIdeasError_;
    bool appleIdeasLoading_ = false;

    std::vector<TrackedApp> apps_;
    std::map<std::string, Cycle> cycles_;
    std::optional<std::string> selectedAppID_;
    Step step_ = Step::overview;
    std::string sidebarQuery_;
    std::optional<AppsFilter> appsFilter_;
    std::map<std::string, AppStats> appStats_;
    std::map<std::string, int64_t> appScores_;
    std::map<std::string, LumoWork> lumoWork_;
    std::map<std::string, int> downloads30_;
    std::map<std::string, ReleaseImpact> appImpacts_;
    std::vector<ASCApp> accountApps_;
    std::vector<AgentActivity> activity_;
    bool followAgents_ = false;
    std::optional<int64_t> lastActivityID_;
    int64_t revision_ = 0;

    std::vector<KeywordStatus> statuses_;
    std::vector<TrendPoint> trend_;
    std::vector<Proposal> proposals_;
    std::vector<Review> reviews_;
    std::vector<PurchaseDraft> purchaseDrafts_;
    std::optional<ASCListing> listing_;
    std::optional<std::string> listingError_;
    bool listingLoading_ = false;
    std::optional<ASCContext> context_;
    std::optional<std::string> contextError_;
    std::optional<ReleaseImpact> impact_;
    std::vector<ReleaseImpact> impactHistory_;
    bool impactLoading_ = false;
    uint64_t impactRun_ = 0;
    std::optional<VisibilityImpact> visibility_;
    std::optional<VisibilityStatus> visibilityStatus_;
    bool visibilityLoading_ = false;
    std::optional<std::string> visibilityError_;
    std::optional<std::string> visibilityVantorNote_;
    std::map<std::string, FetchedVisibility> vantorVisibility_;

    std::optional<std::string> salesStatus_;
    std::map<std::string, std::vector<PriceSuggestion>> priceSuggestions_;
    std::map<std::string, SavedPricePlan> savedPrices_;
    std::map<std::string, std::map<std::string, std::string>> pricePlans_;
    std::optional<std::string> pricingStatus_;

    std::optional<std::string> busy_;
    std::optional<double> progress_;
    std::optional<std::string> checking_;
    std::optional<double> checkProgress_;
    std::optional<std::string> message_;

    std::vector<ASCBuild> builds_;
    std::optional<std::string> attachedBuildID_;

    std::shared_ptr<const AppStrings> catalog_;
    std::optional<std::string> catalogError_;
    bool catalogLoading_ = false;
    std::optional<std::string> catalogChecked_;
    uint64_t catalogLoad_ = 0; // the newest catalog load owns the app text area
    std::optional<AppTextHints::Check> textHints_;
    std::optional<WorkSize> workSize_;
    std::vector<AppTextWriteResult> stringWriteProblems_;
    std::set<std::string> acceptedHints_;
    std::vector<StringDraft> stringDrafts_;
    StringReviewIndex stringReviewIndex_;
    std::vector<StringDraft> passedStringDrafts_;
    std::optional<std::string> suggestedProject_;

    std::vector<Rival> rivals_;
    std::atomic<uint64_t> rivalListWrites_{0}; // counted inside the store's transactions
    uint64_t shownRivalListWrite_ = 0;
    std::optional<std::string> rivalError_;
    std::vector<StoreApp> rivalShots_;
    std::optional<std::string> rivalShotsKey_;
    bool rivalShotsLoading_ = false;
    std::optional<std::string> rivalShotsError_;

    bool showUploadConfirm_ = false;
    bool shipScreenshots_ = false;
    std::optional<ScreenshotUploadPlan> shotPlan_;
    uint64_t shotPlanRequest_ = 0; // the newest plan request owns `shotPlanLoading`
    bool shotPlanLoading_ = false;
    std::optional<std::string> shotPlanError_;
    std::set<std::string> shotSkipped_;
    std::map<std::string, std::string> shotFolders_;
    std::optional<QUuid> shotRun_;
    std::optional<std::string> uploadingAppID_;
    std::optional<std::string> uploadRunAppID_; // changes with `busy` or `uploadingAppID`
    std::optional<double> stoppedUpload_;
    std::optional<UploadProgress> uploadProgress_;

    bool checkingVersions_ = false;
    // Asked to stop when the model goes, so a running keyword pass does not hold the window open.
    std::stop_source keywordPassStop_;
    bool releaseWatchStarted_ = false;
    uint64_t dailyTimerID_ = 0;
    std::stop_source dailyTimerStop_;
    std::optional<ScoreCache> scoreCache_;
    // The selected app's entry the kept or coming score cache is worked out from.
    std::optional<TrackedApp> scoredApp_;
    // The listing load waits for the audit of its listing to score the app in the app list.
    bool listingScoreWanted_ = false;
    // Each kept value's input version rises with every change of its inputs; a result worked out
    // for an older version is dropped.
    uint64_t scoreVersion_ = 0;
    uint64_t uploadPlansVersion_ = 0;
    std::optional<uint64_t> scoresRunning_;
    std::optional<uint64_t> uploadPlansRunning_;
    bool derivedQueued_ = false;
    uint64_t derivedRuns_ = 0;
    std::optional<UploadPlans> uploadPlans_;
    uint64_t selectionGeneration_ = 0;
    uint64_t countryWrites_ = 0;
    std::atomic<uint64_t> storedCountryWrite_{0}; // written inside the store's transactions
    std::vector<PriceChangeImpact> priceImpacts_;
    ImpactLists::Series impactDaily_;
    std::vector<Proposal> releaseListings_;
    std::shared_ptr<const ReviewData> reviewData_;
    std::shared_ptr<const ImpactSummary> impactSummary_;
    uint64_t reviewVersion_ = 0;
    bool reviewQueued_ = false;
};

} // namespace lumo
