/*
 * Runs update checks on a worker, at a daily interval and on request, and reports the outcome
 * through signals. start() refuses in test runs or without valid settings; otherwise it sets the
 * daily loop going. Both the loop and checkForUpdates() go through runCheck(), with canCheck_ as
 * the gate that keeps two checks from overlapping.
 */
#include "app/updater/LumoUpdater.h"

#include "app/model/runtime/Schedule.h"
#include "app/model/runtime/WorkerPool.h"
#include "app/updater/UpdateCheck.h"
#include "app/updater/UpdateConfiguration.h"

#include <QPointer>
#include <QSettings>

namespace lumo {

namespace {

constexpr const char* lastUpdateCheckKey = "lastUpdateCheck";

} // namespace

LumoUpdater::LumoUpdater(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)), worker_(std::make_unique<WorkerPool>(*this, 1)) {}

LumoUpdater::~LumoUpdater() {
    // A download under way ends now rather than holding the quit until it finishes, and the daily
    // wait wakes; the checks see the stop and end here.
    stop_.request_stop();
    worker_->close();
}

void LumoUpdater::start() {
    if (started_) return;
    if (services_.environment(testRunVariable)) {
        unavailableReason_ = QStringLiteral("Updates are off while tests run.");
        Q_EMIT changed();
        return;
    }
    if (!UpdateConfiguration::isValid(services_.info)) {
        unavailableReason_ = QStringLiteral("This build has no update signing key.");
        Q_EMIT changed();
        return;
    }
    started_ = true;
    // From here on checking is impossible only while a check runs, so the reason is set once for
    // all those times.
    unavailableReason_ = QStringLiteral("An update check is already running.");
    setCanCheck(true);
    dailyChecks(this);
}

void LumoUpdater::checkForUpdates() {
    // A request made while a check runs is dropped, not queued.
    if (canCheck_ && started_) runCheck(true);
}

void LumoUpdater::setCanCheck(bool value) {
    canCheck_ = value;
    Q_EMIT changed();
}

// Static with a QPointer, because the updater may be destroyed while the loop is suspended. The
// schedule and the stop token are held as locals, and self is tested after each wait before it is
// used again.
QCoro::Task<> LumoUpdater::dailyChecks(QPointer<LumoUpdater> self) {
    Schedule& schedule = *self->services_.schedule;
    const std::stop_token stop = self->stop_.get_token();
    for (;;) {
        // Read anew each round, since a check the owner asked for moves this time too. With the
        // last check at 90,000 and now at 100,000, the wait is 90,000 + 86,400 - 100,000 = 76,400
        // seconds.
        const double last = self->services_.settings->value(lastUpdateCheckKey, 0.0).toDouble();
        const double wait = last + checkInterval - schedule.now();
        if (wait > 0) {
            co_await schedule.sleep(wait, stop);
            if (!self || stop.stop_requested()) co_return;
        }
        if (self->canCheck_) co_await self->runCheck(false);
        if (!self) co_return;
        co_await schedule.sleep(checkInterval, stop);
        if (!self || stop.stop_requested()) co_return;
    }
}

QCoro::Task<> LumoUpdater::runCheck(bool asked) {
    setCanCheck(false);
    // Saved before the outcome is known, so a failed check also counts and the daily loop does not
    // retry it at once.
    services_.settings->setValue(lastUpdateCheckKey, services_.schedule->now());
    const UpdateCheck::Request request{
        services_.info.value(UpdateConfiguration::feedURLKey).toString().toStdString(),
        services_.info.value(UpdateConfiguration::publicKeyKey).toString().toStdString(),
        services_.currentVersion, services_.folder};
    // This copy in the coroutine's frame keeps the client alive while the worker uses it by
    // reference.
    std::shared_ptr<HTTPClient> http = services_.http;
    try {
        const std::optional<UpdateCheck::Found> found = co_await worker_->run(
            [&http, &request, stop = &stop_] { return UpdateCheck::run(*http, request, stop->get_token()); });
        // Opened before the signals go out, so a slot that answers one can start another check.
        setCanCheck(true);
        if (found)
            Q_EMIT updateReady(QString::fromStdString(found->version), QString::fromStdString(found->path));
        else if (asked)
            Q_EMIT checkFinished(QStringLiteral("Vantor Lumo %1 is the newest version.")
                                     .arg(QString::fromStdString(services_.currentVersion)));
    } catch (const std::exception& error) {
        setCanCheck(true);
        // A failed daily check stays silent; only a check the owner asked for reports its error.
        if (asked) Q_EMIT checkFinished(QString::fromUtf8(error.what()));
    }
}

} // namespace lumo
