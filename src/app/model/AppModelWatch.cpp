// The agent watch: the window and the MCP server share the database, so the model polls the
// store's change counter every 2 seconds and, after another connection committed, reads the
// newest agent calls (following the newest one when asked to) and re-reads the selected app's
// data, at most once every 4 seconds and never while an operation is busy.
#include "app/model/AppModel.h"
#include "app/model/runtime/Schedule.h"
#include "app/model/overview/TrendChartMarks.h"
#include "app/model/runtime/WorkerPool.h"
#include "store/AgentActivity.h"

#include <algorithm>

namespace lumo {

namespace {

constexpr double watchTick = 2;
constexpr double watchReloadGap = 4;
constexpr int64_t watchActivityRows = 40;

} // namespace

QCoro::Task<> AppModel::watchAgents(QPointer<AppModel> self) {
    if (!self) co_return;
    Schedule& schedule = self->schedule_;
    // The model's end wakes the watch so that it finishes instead of sleeping forever.
    const std::stop_token modelGone = self->quit_.get_token();
    co_await self->pollAgentActivity();
    if (!self) co_return;
    int64_t lastVersion = 0;
    try {
        LumoStore* store = self->store_.get();
        lastVersion = co_await self->workers_->run([store] { return store->dataVersion(); });
    } catch (const std::exception&) {
    }
    if (!self) co_return;
    bool pending = false;
    double lastReload = -1e300;
    for (;;) {
        co_await schedule.sleep(watchTick, modelGone);
        if (!self || modelGone.stop_requested()) co_return;
        bool changedTick = false;
        try {
            LumoStore* store = self->store_.get();
            const int64_t version = co_await self->workers_->run([store] { return store->dataVersion(); });
            if (!self) co_return;
            if (version != lastVersion) {
                co_await self->pollAgentActivity();
                if (!self) co_return;
                lastVersion = version;
                changedTick = true;
            }
        } catch (const std::exception&) {
        }
        if (!self) co_return;
        const double now = schedule.now();
        const bool due = (changedTick || pending) && now - lastReload >= watchReloadGap && !self->busy_;
        if (due) {
            lastReload = now;
            co_await self->reloadFromStore();
            if (!self) co_return;
            self->setRevision(self->revision_ + 1);
            pending = false;
        } else if (changedTick) {
            pending = true;
        }
    }
}

QCoro::Task<> AppModel::pollAgentActivity() {
    std::vector<AgentActivity> rows;
    try {
        LumoStore* store = store_.get();
        rows =
            co_await workers_->run([store] { return store->agentActivity(std::nullopt, watchActivityRows); });
    } catch (const std::exception&) {
        co_return;
    }
    setActivity(rows);
    if (rows.empty()) co_return;
    const AgentActivity& newest = rows.front();
    const bool follow = followAgents_ && lastActivityID_ && *lastActivityID_ < newest.id && newest.appID &&
                        std::any_of(apps_.begin(), apps_.end(),
                                    [&](const TrackedApp& app) { return app.id == *newest.appID; });
    if (follow) {
        if (selectedAppID_ != newest.appID) setSelectedAppID(newest.appID);
        if (const std::optional<Step> step = Steps::named(newest.step)) setStep(*step);
    }
    setLastActivityID(newest.id);
}

QCoro::Task<> AppModel::reloadFromStore() {
    try {
        LumoStore* store = store_.get();
        std::vector<TrackedApp> apps = co_await workers_->run([store] { return store->apps(); });
        setApps(std::move(apps));
    } catch (const std::exception&) {
    }
    if (!selectedAppID_ || *selectedAppID_ == allApps) co_return;
    const std::string appID = *selectedAppID_;
    co_await reloadSelectedLists(appID, selectionGeneration_);
}

// Each read that fails leaves its value as it was; a read that arrives after the selection
// changed is dropped.
QCoro::Task<> AppModel::reloadSelectedLists(const std::string& appID, uint64_t generation) {
    LumoStore* store = store_.get();
    const std::vector<std::string> open{"draft", "approved"};
    try {
        auto read =
            co_await workers_->run([store, &appID] { return store->keywordStatuses(appID, std::nullopt); });
        if (!stillSelected(appID, generation)) co_return;
        if (read != *statuses_) setStatuses(std::move(read));
    } catch (const std::exception&) {
    }
    try {
        auto read = co_await workers_->run([store, &appID] { return store->rankTrend(appID); });
        if (!stillSelected(appID, generation)) co_return;
        setTrend(TrendChartMarks::throughTomorrow(std::move(read), schedule_.now()));
    } catch (const std::exception&) {
    }
    try {
        auto read = co_await workers_->run([store, &appID, &open] { return store->proposals(appID, open); });
        if (!stillSelected(appID, generation)) co_return;
        if (read != proposals_) setProposals(std::move(read));
    } catch (const std::exception&) {
    }
    try {
        auto read = co_await workers_->run([store, &appID] { return store->reviews(appID); });
        if (!stillSelected(appID, generation)) co_return;
        if (read != reviews_) setReviews(std::move(read));
    } catch (const std::exception&) {
    }
    co_await loadRivals();
    if (!stillSelected(appID, generation)) co_return;
    try {
        auto read =
            co_await workers_->run([store, &appID, &open] { return store->purchaseDrafts(appID, open); });
        if (!stillSelected(appID, generation)) co_return;
        setPurchaseDrafts(std::move(read));
    } catch (const std::exception&) {
    }
    try {
        auto read = co_await workers_->run([store, &appID] { return store->stringDrafts(appID); });
        if (!stillSelected(appID, generation)) co_return;
        if (read != stringDrafts_) setStringDrafts(std::move(read));
    } catch (const std::exception&) {
    }
    std::optional<Cycle> cycle;
    try {
        const double now = schedule_.now();
        cycle = co_await workers_->run([store, &appID, now] { return store->cycle(appID, now); });
    } catch (const std::exception&) {
    }
    if (stillSelected(appID, generation)) putCycle(appID, std::move(cycle));
}

} // namespace lumo
