/*
 * Builds the window's state object over a bundle of services, wires its concerns together and
 * tears everything down in a fixed order. The constructor makes the store, clients, worker pool
 * and concerns, then forwards the concerns' changes through one signal that also drives the
 * derived and review values. Selecting an app empties the per-app data, raises a generation
 * counter and starts a load, so late results for an earlier selection can be recognised. The
 * remaining methods mostly pass a choice to one concern or combine values from several on request.
 */
#include "app/model/AppModel.h"

#include "app/model/AppTextModel.h"
#include "app/model/ConnectionsModel.h"
#include "app/model/HomeKeywords.h"
#include "app/model/ImpactModel.h"
#include "app/model/KeywordsModel.h"
#include "app/model/ModelContext.h"
#include "app/model/ModelTracker.h"
#include "app/model/PortfolioModel.h"
#include "app/model/PricingModel.h"
#include "app/model/ShipModel.h"
#include "app/model/agent/ReleaseAgent.h"
#include "app/model/runtime/Schedule.h"
#include "app/model/runtime/StopOnQuit.h"
#include "app/model/runtime/WorkerPool.h"
#include "app/model/sync/VantorSync.h"
#include "base/CurlHTTPClient.h"
#include "platform/SecretServiceStore.h"
#include "store/LumoStore.h"

#include <QSettings>
#include <algorithm>

namespace lumo {

namespace {

// The constructor reads this key and setFollowAgents writes it, so changing the text loses the
// choice already saved.
constexpr const char* followAgentsDefault = "followAgents";

} // namespace

// Fields not set here keep the defaults of the struct: the shared system sleeper, four worker
// threads and empty addresses. Only a pointer to `defaults` is kept, so the settings must outlive
// the model.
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

// `schedule` and `sleeper` are dereferenced here, so neither may be null. Members are initialised
// in the header's order, which puts quit_ ahead of http_ and quitAwareSleeper_; both wrappers take
// its token and need it to exist already.
AppModel::AppModel(Services services, QObject* parent)
    : ConcernModel(parent), schedule_(*services.schedule), defaults_(services.defaults),
      secrets_(std::move(services.secrets)),
      http_(std::make_shared<StopOnQuitHTTPClient>(std::move(services.http), quit_.get_token())),
      publicStoreHosts_(std::move(services.publicStore)), ascBase_(std::move(services.ascBase)),
      developerFolder_(std::move(services.developerFolder)),
      worldBankBase_(std::move(services.worldBankBase)), adsTokenURL_(std::move(services.adsTokenURL)),
      adsAPIBase_(std::move(services.adsAPIBase)),
      quitAwareSleeper_(std::make_unique<StopOnQuitSleeper>(*services.sleeper, quit_.get_token())) {
    // Set before VantorSync and the concerns are built, because they take *sleeper_. It points at
    // the wrapper, so their waits end when the model quits.
    sleeper_ = quitAwareSleeper_.get();
    store_ = std::make_unique<LumoStore>(services.databasePath, schedule_);
    account_ = std::make_unique<VantorAccount>(*secrets_, http_, schedule_, std::move(services.environment),
                                               std::move(services.servers));
    vault_ = std::make_unique<AppleAdsVault>(*secrets_, services.adsKeyFile);
    workers_ = std::make_unique<WorkerPool>(*this, services.workerThreads);
    vantor_ = std::make_unique<VantorSync>(*store_, *account_, *workers_, schedule_, *sleeper_);
    releaseAgent_ = std::make_unique<ReleaseAgent>(*defaults_, schedule_, *workers_, std::move(services.agentPrograms));
    makeConcerns();
    // Restored before the concerns' signals are connected, so this first value is not forwarded as
    // a change. A missing key reads as false.
    portfolio_->setFollowAgents(defaults_->value(followAgentsDefault, false).toBool());
    // Each concern's changes reach the screens as the model's own, in the same turn.
    for (ConcernModel* concern :
         std::initializer_list<ConcernModel*>{connections_.get(), portfolio_.get(), keywords_.get(),
                                              impact_.get(), pricing_.get(), appText_.get(), ship_.get()})
        connect(concern, &ConcernModel::changed, this, &AppModel::changed);
    connect(this, &AppModel::changed, this, &AppModel::noteDerivedInput);
    connect(this, &AppModel::changed, this, &AppModel::noteReviewInput);
    // Started last: a QCoro task runs at once up to its first suspension, so what it may use must
    // already be built.
    watchAgents(this);
}

void AppModel::makeConcerns() {
    // The callbacks capture the model and look up its members only when called. The one reading
    // ship_ must therefore not be called before ShipModel is built below.
    context_ = std::make_unique<ModelContext>(ModelContext{
        *store_, *workers_, schedule_, http_, *sleeper_, selectedAppID_, selectionGeneration_, listing_,
        busy_, quit_, [this](std::optional<std::string> text) { setMessage(std::move(text)); },
        [this](std::optional<std::string> text) { setBusy(std::move(text)); },
        [this](std::optional<double> value) { setProgress(value); },
        [this](const std::string& appID) { return ship_->uploadRuns(appID); },
        [this] { return mindingStoreDamage(reloadApps()); }, [this] { return tracker(); },
        [this] { return mindingStoreDamage(loadListing()); },
        [this] { return mindingStoreDamage(loadSelectedApp()); },
        [this](QCoro::Task<> operation) { return mindingStoreDamage(std::move(operation)); }});
    // The build order follows the references: each concern dereferences the ones it is handed, so
    // those must exist first. ShipModel comes before AppTextModel for this reason, although the
    // header declares them the other way round.
    portfolio_ = std::make_unique<PortfolioModel>(*context_);
    connections_ =
        std::make_unique<ConnectionsModel>(*context_, *portfolio_, *vantor_, *account_, *vault_,
                                           ConnectionsModel::Endpoints{ascBase_, adsTokenURL_, adsAPIBase_});
    keywords_ = std::make_unique<KeywordsModel>(*context_, *portfolio_, [this] { queueDerived(); });
    impact_ = std::make_unique<ImpactModel>(*context_, *connections_, *portfolio_, *account_);
    pricing_ = std::make_unique<PricingModel>(*context_, *connections_, worldBankBase_);
    ship_ = std::make_unique<ShipModel>(*context_, *connections_, *portfolio_, *keywords_, *pricing_,
                                        [this] { queueDerived(); });
    appText_ = std::make_unique<AppTextModel>(*context_, *connections_, *portfolio_, *keywords_, *ship_,
                                              developerFolder_);
}

AppModel::~AppModel() {
    // Work still running reads the store and the clients; it ends before they go. Every network call,
    // wait and sign-in is stopped first, so closing the window never waits them out. The stops wake
    // the model's sleeping loops, which see them and end here.
    quit_.request_stop();
    vantor_->cancel();
    // This and the daily timer have stop sources of their own, which a stop requested on quit_
    // does not reach.
    keywordPassStop_.request_stop();
    dailyTimerStop_.request_stop();
    // Every operation still waiting on a worker ends now, while all it may touch is still there:
    // left waiting, its frame would never be resumed nor freed.
    workers_->close();
    // A running agent program and everything it started end with the window.
    releaseAgent_.reset();
    // Left to member destruction, the concerns would go before the pool, since they are declared
    // after it. Resetting it here ends it while they and the store still exist; the release agent,
    // built over the pool, goes first.
    workers_.reset();
}

void AppModel::setSelectedAppID(std::optional<std::string> value) {
    if (value == selectedAppID_) return;
    selectedAppID_ = std::move(value);
    // The id alone is not enough: going from A to B and back to A ends on the same id, but with
    // the counter two higher, so work begun during the first visit can still be told apart.
    ++selectionGeneration_;
    // A score still awaited for the previous app's listing must not be taken for the new app.
    listingScoreWanted_ = false;
    // Emptied before the new id is announced, so no view draws the new app with the old app's data.
    replace(listing_, std::optional<ASCListing>(), Field::listing);
    setListingLoading(false);
    keywords_->reset();
    pricing_->reset();
    ship_->reset();
    impact_->reset();
    Q_EMIT changed(Field::selectedAppID);
    // The returned task is dropped on purpose; it runs on without being awaited, so this setter
    // does not wait for the load.
    mindingStoreDamage(loadSelectedApp());
}

bool AppModel::catalogReady() const {
    // Both halves matter: after a switch from A to B no read may be running yet, but the last
    // lookup was still for A, so the answer is false.
    return !appText_->catalogLoading() && appText_->catalogChecked() == selectedAppID_;
}

void AppModel::setFollowAgents(bool value) {
    portfolio_->setFollowAgents(value);
    defaults_->setValue(followAgentsDefault, value);
}

void AppModel::setSidebarQuery(std::string value) {
    portfolio_->setSidebarQuery(std::move(value));
}

void AppModel::setAppsFilter(std::optional<AppsFilter> value) {
    portfolio_->setAppsFilter(value);
}

// The text is taken by value so the coroutine owns it across its suspensions.
QCoro::Task<> AppModel::saveVendorNumber(std::string typed) {
    // The result goes into a local first: this compiler mishandles a co_await inside a condition.
    const bool saved = co_await connections_->saveVendorNumber(std::move(typed));
    if (saved) co_await impact_->readSalesReportsAfresh();
}

void AppModel::noteStoreChanged() {
    portfolio_->noteStoreChanged();
}

void AppModel::setListing(std::optional<ASCListing> value) {
    replace(listing_, std::move(value), Field::listing);
    // Kept scores go with every listing written here, an empty one included. A change of selection
    // does not pass through here and resets the whole keywords concern instead.
    keywords_->dropScores();
}

const TrackedApp* AppModel::selectedApp() const {
    return portfolio_->selectedApp(selectedAppID_);
}

std::vector<SidebarOrder::Entry> AppModel::sidebarEntries() const {
    // Worked out afresh on each call, so callers get their own copy of the entries.
    return SidebarOrder::entries(portfolio_->apps(), vantor_->products(), portfolio_->downloads30());
}

std::optional<SidebarOrder::Entry> AppModel::selectedProduct() const {
    if (!selectedAppID_ || !selectedAppID_->starts_with(productPrefix)) return std::nullopt;
    // The temporary list lives until the loop ends, and its entries belong to this call, so the
    // match can be moved out. A product id no longer in the list gives none.
    for (SidebarOrder::Entry& entry : sidebarEntries())
        if (entry.id == *selectedAppID_) return std::move(entry);
    return std::nullopt;
}

std::string AppModel::homeCountry() const {
    return HomeKeywords::country(portfolio_->apps(), selectedAppID_);
}

std::vector<std::string> AppModel::homeTopTerms() const {
    return HomeKeywords::topTerms(keywords_->statuses(), portfolio_->apps(), selectedAppID_);
}

std::optional<Cycle> AppModel::selectedCycle() const {
    return portfolio_->cycleOf(selectedAppID_);
}

std::optional<AgentActivity> AppModel::recentActivity(const std::string& appID, double seconds) const {
    const double now = schedule_.now();
    for (const AgentActivity& row : portfolio_->activity())
        if (row.appID == appID && seconds > now - row.at) return row;
    return std::nullopt;
}

std::shared_ptr<ModelTracker> AppModel::tracker() const {
    PublicStore::Pacing pacing;
    pacing.clock = &schedule_;
    // The stop-aware sleeper, so a rate-limit wait ends when the model quits.
    pacing.sleeper = sleeper_;
    auto publicStore = std::make_shared<PublicStore>(http_, publicStoreHosts_, pacing);
    // The clients are those the connections hold at this call, so a tracker is best asked for when
    // needed, not kept across a change of connection.
    return std::make_shared<ModelTracker>(*store_, std::move(publicStore), connections_->asc(),
                                          connections_->ads(), schedule_);
}

} // namespace lumo
