// The checks the schedules run on their own: the live version in the public App Store once a day
// per app, and App Store Connect's version that is not live yet.
#include "app/model/AppModel.h"
#include "app/model/ConnectionsModel.h"
#include "app/model/ModelTracker.h"
#include "app/model/PortfolioModel.h"
#include "app/model/runtime/ReadOrEmpty.h"
#include "app/model/runtime/Schedule.h"
#include "app/model/runtime/WorkerPool.h"
#include "base/LumoError.h"
#include "base/NumberText.h"
#include "store/LumoStore.h"
#include "store/PendingVersion.h"
#include "tracking/PendingVersionRefresh.h"

namespace lumo {

namespace {

constexpr const char* releaseCheckedAtKey = "releaseCheckedAt";
constexpr double releaseCheckInterval = 86'400;

// The stored check time; missing, unreadable or not a number counts as never, so the check runs.
double checkedAt(LumoStore& store, const std::string& appID, const std::string& key) {
    const auto text = readOrEmpty<std::optional<std::string>>([&] { return store.appSetting(appID, key); });
    return text ? NumberText::parseDecimal(*text).value_or(0) : 0;
}

// A check Apple or the network didn't answer is tried again at its next time; any other failure
// (the store's) is the owner's to know.
std::optional<std::string> ownersFailure(const std::exception& error) {
    const auto* lumo = dynamic_cast<const LumoError*>(&error);
    if (lumo && (lumo->kind() == LumoError::Kind::network || lumo->kind() == LumoError::Kind::http))
        return std::nullopt;
    return std::string(error.what());
}

} // namespace

QCoro::Task<> AppModel::checkReleasesIfDue() {
    const std::vector<TrackedApp> apps = portfolio_->apps();
    LumoStore* store = store_.get();
    const Schedule* clock = &schedule_;
    bool changed = false;
    for (const TrackedApp& app : apps) {
        if (!app.storeID) continue;
        const double last = co_await workers_->run(
            [store, &app] { return checkedAt(*store, app.id, releaseCheckedAtKey); });
        if (!(schedule_.now() - last > releaseCheckInterval)) continue;
        std::shared_ptr<ModelTracker> pass = tracker();
        const std::optional<std::string> failure = co_await workers_->run([store, clock, &pass, &app] {
            std::optional<std::string> failed;
            try {
                pass->tracker.recordStoreRelease(app.id);
            } catch (const std::exception& error) {
                failed = ownersFailure(error);
            }
            // Stamped also after a failed lookup, so a failing app is tried again only tomorrow.
            const double now = clock->now();
            try {
                store->setAppSetting(app.id, releaseCheckedAtKey, NumberText::time(now), now);
            } catch (const std::exception& error) {
                if (!failed) failed = error.what();
            }
            return failed;
        });
        if (failure) setMessage("Couldn't record the live version of " + app.name + ". " + *failure);
        changed = true;
    }
    if (changed || portfolio_->cycles().empty()) co_await reloadApps();
}

QCoro::Task<> AppModel::checkPendingVersions(double minimumAge) {
    if (!connections_->asc() || checkingVersions_) co_return;
    checkingVersions_ = true;
    const std::vector<TrackedApp> apps = portfolio_->apps();
    LumoStore* store = store_.get();
    const Schedule* clock = &schedule_;
    bool released = false;
    for (const TrackedApp& app : apps) {
        if (!app.ascID) continue;
        const double last = co_await workers_->run(
            [store, &app] { return checkedAt(*store, app.id, PendingVersion::checkedAtKey); });
        if (schedule_.now() - last < minimumAge) continue;
        std::shared_ptr<ModelTracker> pass = tracker();
        struct Checked {
            bool released = false;
            std::optional<Cycle> cycle;
            std::optional<std::string> failure;
        };
        Checked checked = co_await workers_->run([store, clock, &pass, &app] {
            Checked result;
            try {
                result.released = PendingVersionRefresh::refresh(app.id, clock->now(), pass->tracker);
            } catch (const std::exception& error) {
                result.failure = ownersFailure(error);
            }
            // Without a cycle the app shows no stage until its next read.
            result.cycle = readOrEmpty<std::optional<Cycle>>([&] { return store->cycle(app.id, clock->now()); });
            return result;
        });
        if (checked.failure)
            setMessage("Couldn't record the App Store Connect version of " + app.name + ". " + *checked.failure);
        released = released || checked.released;
        portfolio_->putCycle(app.id, std::move(checked.cycle));
    }
    if (released) co_await impact_->loadDownloads();
    checkingVersions_ = false;
}

} // namespace lumo
