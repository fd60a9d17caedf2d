#include "app/model/AppModel.h"

#include "app/model/HomeKeywords.h"
#include "app/model/ModelTracker.h"
#include "app/model/agent/ReleaseAgent.h"
#include "app/model/runtime/Schedule.h"
#include "app/model/runtime/StopOnQuit.h"
#include "app/model/sync/VantorSync.h"
#include "app/model/runtime/WorkerPool.h"
#include "base/CurlHTTPClient.h"
#include "platform/SecretServiceStore.h"

#include <QSettings>
#include <algorithm>

namespace lumo {

namespace {

constexpr const char* followAgentsDefault = "followAgents";

} // namespace

AppModel::Services AppModel::Services::production(QSettings& defaults) {
    Services services;
    services.databasePath = LumoStore::defaultPath();
    services.schedule = &QtSchedule::shared();
    services.secrets = std::make_shared<SecretServiceStore>();
    services.http = std::make_shared<CurlHTTPClient>();
    services.defaults = &defaults;
    services.environment = VantorAccount::processEnvironment();
    services.adsKeyFile = AppleAdsVault::defaultKeyFile();
    services.agentPrograms = AgentPrograms::production();
    return services;
}

AppModel::AppModel(Services services, QObject* parent)
    : QObject(parent), schedule_(*services.schedule), defaults_(services.defaults),
      secrets_(std::move(services.secrets)),
      http_(std::make_shared<StopOnQuitHTTPClient>(std::move(services.http), quit_.get_token())),
      publicStoreHosts_(std::move(services.publicStore)), ascBase_(std::move(services.ascBase)),
      developerFolder_(std::move(services.developerFolder)),
      worldBankBase_(std::move(services.worldBankBase)),
      adsTokenURL_(std::move(services.adsTokenURL)), adsAPIBase_(std::move(services.adsAPIBase)),
      quitAwareSleeper_(std::make_unique<StopOnQuitSleeper>(*services.sleeper, quit_.get_token())) {
    sleeper_ = quitAwareSleeper_.get();
    followAgents_ = defaults_->value(followAgentsDefault, false).toBool();
    store_ = std::make_unique<LumoStore>(services.databasePath, schedule_);
    account_ = std::make_unique<VantorAccount>(*secrets_, http_, schedule_, std::move(services.environment),
                                               std::move(services.servers));
    vault_ = std::make_unique<AppleAdsVault>(*secrets_, services.adsKeyFile);
    workers_ = std::make_unique<WorkerPool>(*this, services.workerThreads);
    vantor_ = std::make_unique<VantorSync>(*store_, *account_, *workers_, schedule_, *sleeper_);
    releaseAgent_ = std::make_unique<ReleaseAgent>(*defaults_, schedule_, *workers_, std::move(services.agentPrograms));
    connect(this, &AppModel::changed, this, &AppModel::noteDerivedInput);
    connect(this, &AppModel::changed, this, &AppModel::noteReviewInput);
    watchAgents(this);
}

AppModel::~AppModel() {
    // Work still running reads the store and the clients; it ends before they go. Every network call,
    // wait and sign-in is stopped first, so closing the window never waits them out. The stops wake
    // the model's sleeping loops, which see them and end here.
    quit_.request_stop();
    vantor_->cancel();
    keywordPassStop_.request_stop();
    dailyTimerStop_.request_stop();
    // Every operation still waiting on a worker ends now, while all it may touch is still there:
    // left waiting, its frame would never be resumed nor freed.
    workers_->close();
    // A running agent program and everything it started end with the window.
    releaseAgent_.reset();
    workers_.reset();
}

void AppModel::setAsc(std::shared_ptr<AppStoreConnect> value) {
    replace(asc_, std::move(value), Field::asc);
}

void AppModel::setAds(std::shared_ptr<AppleAds> value) {
    replace(ads_, std::move(value), Field::ads);
}

void AppModel::setSelectedAppID(std::optional<std::string> value) {
    if (value == selectedAppID_) return;
    selectedAppID_ = std::move(value);
    ++selectionGeneration_;
    listingScoreWanted_ = false;
    // Emptied before the new id is announced, so no view draws the new app with the old app's data.
    clearScoreCache();
    replace(listing_, std::optional<ASCListing>(), Field::listing);
    setListingLoading(false);
    setContext(std::nullopt);
    setProposals({});
    setPurchaseDrafts({});
    setSavedPrices({});
    setPricePlans({});
    // Builds belong to the app's own version: an app without one must not show the last app's.
    setBuilds({});
    setAttachedBuildID(std::nullopt);
    setShowUploadConfirm(false);
    setVisibilityLoading(false);
    setPriceImpacts({});
    Q_EMIT changed(Field::selectedAppID);
    loadSelectedApp();
}

void AppModel::setFollowAgents(bool value) {
    assign(followAgents_, value, Field::followAgents);
    defaults_->setValue(followAgentsDefault, followAgents_);
}

void AppModel::setStatuses(std::vector<KeywordStatus> value) {
    assign(statuses_, std::move(value), Field::statuses);
    clearScoreCache();
}

void AppModel::setRivals(std::vector<Rival> value) {
    if (value == rivals_) return;
    assign(rivals_, std::move(value), Field::rivals);
    clearScoreCache();
}

void AppModel::setProposals(std::vector<Proposal> value) {
    assign(proposals_, std::move(value), Field::proposals);
    clearScoreCache();
}

void AppModel::setListing(std::optional<ASCListing> value) {
    replace(listing_, std::move(value), Field::listing);
    clearScoreCache();
}

void AppModel::setReviews(std::vector<Review> value) {
    assign(reviews_, std::move(value), Field::reviews);
    clearScoreCache();
    rebuildStringReviews();
}

void AppModel::setStringDrafts(std::vector<StringDraft> value) {
    assign(stringDrafts_, std::move(value), Field::stringDrafts);
    rebuildStringReviews();
}

void AppModel::rebuildStringReviews() {
    replace(stringReviewIndex_, StringReviewIndex(reviews_), Field::stringReviewIndex);
    std::vector<StringDraft> passed;
    for (const StringDraft& draft : stringDrafts_)
        if (stringReviewIndex_.state(draft) == StringReviewState::passed) passed.push_back(draft);
    assign(passedStringDrafts_, std::move(passed), Field::passedStringDrafts);
}

ScoreCache& AppModel::scoreCacheForFilling() {
    if (!scoreCache_) scoreCache_.emplace();
    return *scoreCache_;
}

void AppModel::putCycle(const std::string& appID, std::optional<Cycle> cycle) {
    if (cycle)
        cycles_[appID] = std::move(*cycle);
    else
        cycles_.erase(appID);
    Q_EMIT changed(Field::cycles);
}

const TrackedApp* AppModel::selectedApp() const {
    if (!selectedAppID_) return nullptr;
    for (const TrackedApp& app : apps_)
        if (app.id == *selectedAppID_) return &app;
    return nullptr;
}

bool AppModel::stillSelected(const std::string& appID, uint64_t generation) const {
    return generation == selectionGeneration_ && selectedAppID_ == appID;
}

std::vector<SidebarOrder::Entry> AppModel::sidebarEntries() const {
    return SidebarOrder::entries(apps_, vantor_->products(), downloads30_);
}

std::optional<SidebarOrder::Entry> AppModel::selectedProduct() const {
    if (!selectedAppID_ || !selectedAppID_->starts_with(productPrefix)) return std::nullopt;
    for (SidebarOrder::Entry& entry : sidebarEntries())
        if (entry.id == *selectedAppID_) return std::move(entry);
    return std::nullopt;
}

std::string AppModel::homeCountry() const {
    return HomeKeywords::country(apps_, selectedAppID_);
}

std::vector<std::string> AppModel::homeTopTerms() const {
    return HomeKeywords::topTerms(statuses_, apps_, selectedAppID_);
}

std::optional<Cycle> AppModel::selectedCycle() const {
    if (!selectedAppID_) return std::nullopt;
    const auto found = cycles_.find(*selectedAppID_);
    return found == cycles_.end() ? std::nullopt : std::optional<Cycle>(found->second);
}

std::optional<AgentActivity> AppModel::recentActivity(const std::string& appID, double seconds) const {
    const double now = schedule_.now();
    for (const AgentActivity& row : activity_)
        if (row.appID == appID && seconds > now - row.at) return row;
    return std::nullopt;
}

void AppModel::progressNote(std::string text, QUuid run) {
    QMetaObject::invokeMethod(
        this,
        [this, text = std::move(text), run] {
            if (shotRun_ == run) setBusy(text);
        },
        Qt::QueuedConnection);
}

std::shared_ptr<ModelTracker> AppModel::tracker() const {
    PublicStore::Pacing pacing;
    pacing.clock = &schedule_;
    pacing.sleeper = sleeper_;
    auto publicStore = std::make_shared<PublicStore>(http_, publicStoreHosts_, pacing);
    return std::make_shared<ModelTracker>(*store_, std::move(publicStore), asc_, ads_, schedule_);
}

} // namespace lumo
