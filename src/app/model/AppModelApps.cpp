// The list of tracked apps with each app's cycle, work, keyword counts and listing score.
#include "app/model/AppModel.h"
#include "app/model/PortfolioModel.h"
#include "app/model/runtime/AwaitEvery.h"
#include "app/model/runtime/ReadOrEmpty.h"
#include "app/model/runtime/Schedule.h"
#include "app/model/runtime/WorkerPool.h"
#include "research/Auditor.h"
#include "store/ListingText.h"
#include "store/LumoStore.h"

namespace lumo {

// What one app's row needs, read in one go on a worker.
struct AppModel::AppFigures {
    std::optional<Cycle> cycle;
    std::optional<LumoWork> work;
    AppStats stats;
    std::optional<int64_t> score;
};

namespace {

// The stored listing snapshot, or the app's name in its primary locale when there is none, or it
// can't be read: the score is then that of an app not loaded yet.
std::vector<ListingText> appFiguresListings(LumoStore& store, const TrackedApp& app) {
    auto listings = readOrEmpty<std::optional<std::vector<ListingText>>>(
        [&]() -> std::optional<std::vector<ListingText>> {
            const auto snapshot = store.appSetting(app.id, "listingSnapshot");
            if (!snapshot) return std::nullopt;
            return LumoStore::snapshotListings(*snapshot);
        });
    if (listings) return std::move(*listings);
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
        portfolio_->setApps(std::move(apps));
    } catch (const std::exception& error) {
        // The old list stays on screen; the owner learns why it did not refresh.
        setMessage(std::string("Couldn't read the app list: ") + error.what());
    }
    const std::vector<TrackedApp> apps = portfolio_->apps();
    // Every app's figures are read at once, spread over the workers, and written in the list's order.
    std::vector<QCoro::Task<AppFigures>> reads;
    reads.reserve(apps.size());
    for (const TrackedApp& app : apps)
        reads.push_back(readAppFigures(app));
    co_await awaitEvery(reads, [&](size_t index, AppFigures figures) {
        applyAppFigures(apps[index].id, std::move(figures));
    });
    co_await impact_->loadDownloads();
}

QCoro::Task<AppModel::AppFigures> AppModel::readAppFigures(TrackedApp app) {
    LumoStore* store = store_.get();
    const double now = schedule_.now();
    // A figure that can't be read leaves the app's row without it until the next reload.
    co_return co_await workers_->run([store, &app, now] {
        AppFigures read;
        read.cycle = readOrEmpty<std::optional<Cycle>>([&] { return store->cycle(app.id, now); });
        read.work = readOrEmpty<std::optional<LumoWork>>([&] { return store->work(app.id); });
        std::vector<KeywordStatus> checked;
        // The stats and the score read ranks and popularity only, never the top apps.
        for (KeywordStatus& status : readOrEmpty<std::vector<KeywordStatus>>([&] {
                 return store->keywordStatuses(app.id, std::nullopt, 2, LumoStore::CheckDetail::figuresOnly);
             }))
            if (status.latest() != nullptr) checked.push_back(std::move(status));
        read.stats = AppStats::of(checked);
        read.score =
            Auditor::summary(checked, appFiguresListings(*store, app), app.primaryLocale, app.storeID).score;
        return read;
    });
}

void AppModel::applyAppFigures(const std::string& appID, AppFigures figures) {
    portfolio_->putCycle(appID, std::move(figures.cycle));
    portfolio_->putWork(appID, std::move(figures.work));
    portfolio_->putStats(appID, std::move(figures.stats));
    portfolio_->putScore(appID, figures.score);
}

} // namespace lumo
