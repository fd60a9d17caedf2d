// The agent watch: the window and the MCP server share the database, so the model polls the
// store's change counter every 2 seconds and, after another connection committed, reads the
// newest agent calls (following the newest one when asked to) and re-reads the selected app's
// data, at most once every 4 seconds and never while an operation is busy.
#include "app/model/AppModel.h"
#include "app/model/AppTextModel.h"
#include "app/model/KeywordsModel.h"
#include "app/model/PortfolioModel.h"
#include "app/model/PricingModel.h"
#include "app/model/overview/TrendChartMarks.h"
#include "app/model/runtime/ReadOrEmpty.h"
#include "app/model/runtime/Schedule.h"
#include "app/model/runtime/WorkerPool.h"
#include "store/AgentActivity.h"
#include "store/LumoStore.h"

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
    LumoStore* store = self->store_.get();
    // Unread, the first tick that reads it counts as a change and reloads.
    int64_t lastVersion =
        co_await readOrEmpty<int64_t>(*self->workers_, [store] { return store->dataVersion(); });
    if (!self) co_return;
    bool pending = false;
    double lastReload = -1e300;
    for (;;) {
        co_await schedule.sleep(watchTick, modelGone);
        if (!self || modelGone.stop_requested()) co_return;
        bool changedTick = false;
        // A tick that can't read the counter sees no change; the next one looks again.
        const auto version = co_await readOrEmpty<std::optional<int64_t>>(
            *self->workers_, [store] { return store->dataVersion(); });
        if (!self) co_return;
        if (version && *version != lastVersion) {
            co_await self->pollAgentActivity();
            if (!self) co_return;
            lastVersion = *version;
            changedTick = true;
        }
        const double now = schedule.now();
        const bool due = (changedTick || pending) && now - lastReload >= watchReloadGap && !self->busy_;
        if (due) {
            lastReload = now;
            co_await self->mindingStoreDamage(self->reloadFromStore());
            if (!self) co_return;
            self->noteStoreChanged();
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
    portfolio_->setActivity(rows);
    if (rows.empty()) co_return;
    const AgentActivity& newest = rows.front();
    const bool follow = portfolio_->followAgents() && portfolio_->lastActivityID() &&
                        *portfolio_->lastActivityID() < newest.id && newest.appID &&
                        std::any_of(portfolio_->apps().begin(), portfolio_->apps().end(),
                                    [&](const TrackedApp& app) { return app.id == *newest.appID; });
    if (follow) {
        if (selectedAppID_ != newest.appID) setSelectedAppID(newest.appID);
        if (const std::optional<Step> step = Steps::named(newest.step)) setStep(*step);
    }
    portfolio_->setLastActivityID(newest.id);
}

QCoro::Task<> AppModel::reloadFromStore() {
    LumoStore* store = store_.get();
    // A list that can't be read stays as it was until the next change.
    auto apps = co_await readOrEmpty<std::optional<std::vector<TrackedApp>>>(
        *workers_, [store] { return store->apps(); });
    if (apps) portfolio_->setApps(std::move(*apps));
    if (!selectedAppID_ || *selectedAppID_ == allApps) co_return;
    const std::string appID = *selectedAppID_;
    co_await reloadSelectedLists(appID, selectionTicket());
}

// Each list that fails to read stays as it was; a read that arrives after the selection changed is
// dropped.
QCoro::Task<> AppModel::reloadSelectedLists(std::string appID, SelectionTicket ticket) {
    LumoStore* store = store_.get();
    const std::vector<std::string> open{"draft", "approved"};
    using Statuses = std::vector<KeywordStatus>;
    auto statuses = co_await readOrEmpty<std::optional<Statuses>>(
        *workers_, [store, &appID] { return store->keywordStatuses(appID, std::nullopt); });
    if (!ticket.current()) co_return;
    if (statuses && *statuses != keywords_->statuses()) keywords_->setStatuses(std::move(*statuses));
    auto trend = co_await readOrEmpty<std::optional<std::vector<TrendPoint>>>(
        *workers_, [store, &appID] { return store->rankTrend(appID); });
    if (!ticket.current()) co_return;
    if (trend) keywords_->setTrend(TrendChartMarks::throughTomorrow(std::move(*trend), schedule_.now()));
    auto proposals = co_await readOrEmpty<std::optional<std::vector<Proposal>>>(
        *workers_, [store, &appID, &open] { return store->proposals(appID, open); });
    if (!ticket.current()) co_return;
    if (proposals && *proposals != keywords_->proposals()) keywords_->setProposals(std::move(*proposals));
    auto reviews = co_await readOrEmpty<std::optional<std::vector<Review>>>(
        *workers_, [store, &appID] { return store->reviews(appID); });
    if (!ticket.current()) co_return;
    if (reviews && *reviews != keywords_->reviews()) keywords_->setReviews(std::move(*reviews));
    co_await keywords_->loadRivals();
    if (!ticket.current()) co_return;
    auto purchaseDrafts = co_await readOrEmpty<std::optional<std::vector<PurchaseDraft>>>(
        *workers_, [store, &appID, &open] { return store->purchaseDrafts(appID, open); });
    if (!ticket.current()) co_return;
    if (purchaseDrafts) pricing_->setPurchaseDrafts(std::move(*purchaseDrafts));
    auto stringDrafts = co_await readOrEmpty<std::optional<std::vector<StringDraft>>>(
        *workers_, [store, &appID] { return store->stringDrafts(appID); });
    if (!ticket.current()) co_return;
    if (stringDrafts && *stringDrafts != appText_->stringDrafts())
        appText_->setStringDrafts(std::move(*stringDrafts));
    // Unlike the lists, a cycle that can't be worked out now shows none rather than an old stage.
    const double now = schedule_.now();
    auto cycle = co_await readOrEmpty<std::optional<Cycle>>(
        *workers_, [store, &appID, now] { return store->cycle(appID, now); });
    if (ticket.current()) portfolio_->putCycle(appID, std::move(cycle));
}

} // namespace lumo
