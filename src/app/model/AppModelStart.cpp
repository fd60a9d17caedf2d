// The start routine the main window runs once it is shown, and the schedules that keep the window
// current while it stays open: the release watch (every 1,800 s), the activation check and the
// six-hour timer. All of it waits on the model's schedule, so tests move its time by hand.
#include "app/model/AppModel.h"
#include "app/model/ImpactModel.h"
#include "app/model/PortfolioModel.h"
#include "app/model/runtime/Schedule.h"
#include "app/model/sync/VantorSync.h"
#include "store/StoreError.h"

#include <QGuiApplication>

namespace lumo {

namespace {

// Schedule times are in seconds, so each interval here is too: 21,600 is six hours, and 30 *
// scheduleMinute passes 1,800.
constexpr double releaseWatchInterval = 1800;
constexpr double dailyTimerInterval = 21'600;
constexpr double scheduleMinute = 60;

} // namespace

QCoro::Task<> AppModel::start() {
    co_await mindingStoreDamage(startSteps());
}

// Takes the task by value, so this coroutine keeps it alive while awaiting it and its exceptions
// surface here. Store damage becomes a message each time but the signal goes out once per model;
// any other error goes on to the caller.
QCoro::Task<> AppModel::mindingStoreDamage(QCoro::Task<> load) {
    try {
        co_await std::move(load);
    } catch (const StoreError& error) {
        if (!error.damage()) throw;
        setMessage(error.description());
        if (storeDamageSaid_) co_return;
        // Set before the signal, so a slot that leads back here can't emit it a second time.
        storeDamageSaid_ = true;
        Q_EMIT storeDamaged(error.description());
    }
}

// The steps run one after another, each awaited before the next. A selection comes first because
// the impact steps further down depend on it.
QCoro::Task<> AppModel::startSteps() {
    co_await reloadApps();
    if (!selectedAppID_) {
        // With no apps nothing is selected, a single app is selected itself, and two or more begin
        // at allApps.
        if (portfolio_->apps().size() <= 1)
            setSelectedAppID(portfolio_->apps().empty() ? std::nullopt
                                                        : std::optional(portfolio_->apps().front().id));
        else
            setSelectedAppID(std::string(allApps));
    }
    co_await vantor_->load();
    // The callback holds a QPointer because it may be called after the model is gone; it then does
    // nothing.
    vantor_->onSessionChange = [self = QPointer<AppModel>(this)] {
        if (self) self->sessionChanged();
    };
    co_await connections_->connectAppStoreConnect();
    co_await connections_->connectAppleAds();
    co_await checkReleasesIfDue();
    co_await checkPendingVersions(30 * scheduleMinute);
    // The watch sleeps before its first round, so the two checks above serve as that round.
    startReleaseWatch();
    // Asked anew before each sync, since the session may change during the awaits between them.
    const auto syncCondition = [this] { return vantor_->enabled() && vantor_->session().has_value(); };
    if (syncCondition()) co_await vantor_->syncNow(true);
    co_await impact_->readSalesReports();
    co_await impact_->loadDownloads();
    // allApps is a marker in the selection and no app's id, so the steps for a single app skip it.
    if (selectedAppID_ && *selectedAppID_ != allApps) {
        co_await impact_->loadImpact();
        co_await impact_->refreshVantorVisibility(false);
    }
    co_await connections_->refreshAdsPopularity(false);
    co_await checkDueKeywords();
    if (syncCondition()) co_await vantor_->syncNow(true);
    startDailyTimer();
}

// Both visibility values are cleared before reconnecting, so nothing obtained under the former
// session stays on screen meanwhile.
void AppModel::sessionChanged() {
    impact_->setVantorVisibility({});
    impact_->setVisibility(std::nullopt);
    // The pointer is a parameter rather than a capture: parameters are kept in the coroutine's
    // frame, while captures would end with this temporary lambda. Nobody awaits the task, so the
    // model is checked again after each connection step.
    [](QPointer<AppModel> self) -> QCoro::Task<> {
        co_await self->connections_->connectAppStoreConnect();
        if (!self) co_return;
        co_await self->connections_->connectAppleAds();
        if (!self) co_return;
        co_await self->impact_->refreshVantorVisibility(false);
    }(this);
}

void AppModel::startReleaseWatch() {
    // A second start would otherwise add another loop and another connection, doubling every
    // check.
    if (releaseWatchStarted_) return;
    releaseWatchStarted_ = true;
    releaseWatchLoop(this);
    // Without a GUI application, as under a plain QCoreApplication, there is no activation to
    // follow and only the timed loop runs.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(application, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) {
                    if (state == Qt::ApplicationActive) applicationBecameActive();
                });
}

void AppModel::applicationBecameActive() {
    checkPendingVersions(10 * scheduleMinute);
}

QCoro::Task<> AppModel::releaseWatchLoop(QPointer<AppModel> self) {
    Schedule& schedule = self->schedule_;
    // The model's end wakes the watch so that it finishes instead of sleeping forever.
    const std::stop_token modelGone = self->quit_.get_token();
    for (;;) {
        co_await schedule.sleep(releaseWatchInterval, modelGone);
        // A QPointer is cleared only in QObject's destructor, so the token also catches a model
        // whose end has begun but which the pointer still shows.
        if (!self || modelGone.stop_requested()) co_return;
        co_await self->checkReleasesIfDue();
        if (!self) co_return;
        co_await self->checkPendingVersions(25 * scheduleMinute);
        if (!self) co_return;
    }
}

// Can be called again to restart the six hours: the former loop is told to stop and a new one
// begins. A stop source can't be reset once stopped, hence the new one. The ID rises before the
// signal, so listeners read the new value.
void AppModel::startDailyTimer() {
    dailyTimerStop_.request_stop();
    dailyTimerStop_ = std::stop_source();
    ++dailyTimerID_;
    Q_EMIT changed(Field::dailyTimer);
    dailyTimerLoop(this, dailyTimerStop_.get_token());
}

// The token belongs to this loop alone, so stopping it leaves its successor running. It is looked
// at only around the sleep, so a round already under way still finishes its reads.
QCoro::Task<> AppModel::dailyTimerLoop(QPointer<AppModel> self, std::stop_token stop) {
    Schedule& schedule = self->schedule_;
    while (!stop.stop_requested()) {
        co_await schedule.sleep(dailyTimerInterval, stop);
        if (!self || stop.stop_requested()) co_return;
        co_await self->impact_->readSalesReports();
        if (!self) co_return;
        co_await self->impact_->loadDownloads();
        if (!self) co_return;
        // The selection is read each round, so the timer follows whichever app is selected then.
        if (self->selectedAppID_ && *self->selectedAppID_ != allApps) {
            co_await self->impact_->loadImpact();
            if (!self) co_return;
            co_await self->impact_->refreshVantorVisibility(true);
            if (!self) co_return;
        }
        co_await self->checkDueKeywords();
        if (!self) co_return;
    }
}

} // namespace lumo
