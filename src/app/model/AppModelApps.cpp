// The list of tracked apps with each app's cycle, work, keyword counts and listing score.
#include "app/model/AppModel.h"
#include "app/model/runtime/Schedule.h"
#include "app/model/runtime/WorkerPool.h"
#include "research/Auditor.h"
#include "store/ListingText.h"

namespace lumo {

// What one app's row needs, read in one go on a worker.
struct AppModel::AppFigures {
    std::optional<Cycle> cycle;
    std::optional<LumoWork> work;
    AppStats stats;
    std::optional<int64_t> score;
};

namespace {

// The stored listing snapshot, or the app's name in its primary locale when there is none.
std::vector<ListingText> appFiguresListings(LumoStore& store, const TrackedApp& app) {
    try {
        if (const auto snapshot = store.appSetting(app.id, "listingSnapshot"))
            return LumoStore::snapshotListings(*snapshot);
    } catch (const std::exception&) {
    }
    ListingText fallback;
    fallback.locale = app.primaryLocale;
    fallback.name = app.name;
    return {fallback};
}

} // namespace

QCoro::Task<> AppModel::reloadApps() {
    LumoStore* store = store_.get();
    try {
        std::vector<TrackedApp> apps = co_await workers_->run([store] { return store->apps(); });
        setApps(std::move(apps));
    } catch (const std::exception& error) {
        // The old list stays on screen; the owner learns why it did not refresh.
        setMessage(std::string("Couldn't read the app list: ") + error.what());
    }
    const std::vector<TrackedApp> apps = apps_;
    // Every app's figures are read at once, spread over the workers, and written in the list's order.
    std::vector<QCoro::Task<AppFigures>> reads;
    reads.reserve(apps.size());
    for (const TrackedApp& app : apps)
        reads.push_back(readAppFigures(app));
    for (size_t index = 0; index < apps.size(); ++index)
        applyAppFigures(apps[index].id, co_await reads[index]);
    co_await loadDownloads();
}

QCoro::Task<AppModel::AppFigures> AppModel::readAppFigures(const TrackedApp& app) {
    LumoStore* store = store_.get();
    const double now = schedule_.now();
    co_return co_await workers_->run([store, &app, now] {
        AppFigures read;
        try {
            read.cycle = store->cycle(app.id, now);
        } catch (const std::exception&) {
        }
        try {
            read.work = store->work(app.id);
        } catch (const std::exception&) {
        }
        std::vector<KeywordStatus> checked;
        try {
            // The stats and the score read ranks and popularity only, never the top apps.
            for (KeywordStatus& status :
                 store->keywordStatuses(app.id, std::nullopt, 2, LumoStore::CheckDetail::figuresOnly))
                if (status.latest() != nullptr) checked.push_back(std::move(status));
        } catch (const std::exception&) {
        }
        read.stats = AppStats::of(checked);
        read.score =
            Auditor::summary(checked, appFiguresListings(*store, app), app.primaryLocale, app.storeID).score;
        return read;
    });
}

void AppModel::applyAppFigures(const std::string& appID, AppFigures figures) {
    putCycle(appID, std::move(figures.cycle));
    if (figures.work)
        lumoWork_[appID] = *figures.work;
    else
        lumoWork_.erase(appID);
    Q_EMIT changed(Field::lumoWork);
    appStats_[appID] = figures.stats;
    Q_EMIT changed(Field::appStats);
    if (figures.score)
        appScores_[appID] = *figures.score;
    else
        appScores_.erase(appID);
    Q_EMIT changed(Field::appScores);
}

} // namespace lumo
