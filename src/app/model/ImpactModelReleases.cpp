// Releases measured from the daily sales reports already in the store: one release at a time, and
// the selected app's current and earlier releases.
#include "app/model/ConnectionsModel.h"
#include "app/model/ImpactModel.h"
#include "app/model/ImpactWindow.h"
#include "app/model/ModelContext.h"
#include "app/model/PortfolioModel.h"
#include "app/model/runtime/ReadOrEmpty.h"
#include "app/model/runtime/Schedule.h"
#include "app/model/runtime/WorkerPool.h"
#include "asc/AppStoreConnect.h"
#include "store/LumoStore.h"

#include <algorithm>

namespace lumo {

namespace {

constexpr const char* skuKey = "sku";

} // namespace

QCoro::Task<std::optional<ReleaseImpact>>
ImpactModel::releaseImpact(TrackedApp app, std::optional<Release> release, bool lookUpSKU,
                           std::optional<double> nextLiveAt, std::optional<double> previousLiveAt) {
    if (!release) co_return std::nullopt;
    if (!connections_.salesVendor()) co_return std::nullopt;
    const std::string vendor = *connections_.salesVendor();
    LumoStore* store = &ctx_.store;
    std::optional<std::string> sku = co_await readOrEmpty<std::optional<std::string>>(
        ctx_.workers, [store, &app] { return store->appSetting(app.id, skuKey); });
    if (!sku) {
        if (!lookUpSKU || !connections_.asc() || !app.ascID) co_return std::nullopt;
        std::shared_ptr<AppStoreConnect> asc = connections_.asc();
        const double now = ctx_.schedule.now();
        // An account Apple doesn't list now gives no SKU: the impact waits for the next load.
        sku = co_await ctx_.workers.run([&asc, &app]() -> std::optional<std::string> {
            const auto account = readOrEmpty<std::vector<ASCApp>>([&] { return asc->apps(); });
            const auto found = std::find_if(account.begin(), account.end(), [&](const ASCApp& candidate) {
                return candidate.id == *app.ascID;
            });
            if (found == account.end()) return std::nullopt;
            return found->sku;
        });
        if (!sku) co_return std::nullopt;
        try {
            co_await ctx_.workers.run(
                [store, &app, &sku, now] { store->setAppSetting(app.id, skuKey, sku, now); });
        } catch (const std::exception& error) {
            ctx_.setMessage("Couldn't save the SKU of " + app.name + " for its sales reports. " +
                            error.what());
        }
    }
    co_return co_await ctx_.workers.run(
        [store, &vendor, &sku, &release, nextLiveAt, previousLiveAt]() -> std::optional<ReleaseImpact> {
            // Reports that can't be read give no impact rather than one of no downloads; the next
            // load measures again.
            const auto fetched =
                readOrEmpty<std::set<std::string>>([&] { return store->fetchedSalesDays(vendor); });
            const auto window = ImpactWindow::of(release->liveAt, fetched, nextLiveAt, previousLiveAt);
            if (!window) return std::nullopt;
            const auto rows = readOrEmpty<std::optional<std::vector<SalesRow>>>(
                [&] { return store->appSalesRows(vendor, *sku, window->firstRowDay, window->lastRowDay); });
            if (!rows) return std::nullopt;
            return ReleaseImpact::compute(release->version, window->liveDay, *rows, *sku, window->lastDay,
                                          window->beforeDays);
        });
}

QCoro::Task<> ImpactModel::loadImpact() {
    const uint64_t run = ++impactRun_;
    setImpact(std::nullopt);
    setImpactHistory({});
    setImpactLoading(true);
    const TrackedApp* selected = portfolio_.selectedApp(ctx_.selectedAppID);
    const std::optional<TrackedApp> app = selected ? std::optional(*selected) : std::nullopt;
    const SelectionTicket ticket = ctx_.selectionTicket();
    co_await connections_.readVendorNumber();
    if (app && ticket.current()) co_await measureSelectedReleases(*app, ticket);
    // The day-by-day series is read again with every impact, not only for a new version: it lives
    // here rather than in the card, so no card coming on screen would refresh it, and read once per
    // version it would miss the days that later reports add to the headline's own count. The chart
    // keeps what it draws meanwhile and moves only the days that changed.
    if (run == impactRun_ && app && ticket.current()) co_await loadImpactCard();
    // An older run that ends after a newer one began leaves the flag to the newer run.
    if (run == impactRun_) setImpactLoading(false);
}

QCoro::Task<> ImpactModel::measureSelectedReleases(TrackedApp app, SelectionTicket ticket) {
    LumoStore* store = &ctx_.store;
    const std::optional<Cycle> cycle = portfolio_.cycleOf(ctx_.selectedAppID);
    const std::optional<Release> current = cycle ? cycle->lastRelease : std::nullopt;
    std::optional<ReleaseImpact> impact =
        co_await releaseImpact(app, current, true, std::nullopt, std::nullopt);

    std::vector<Release> releases = co_await readOrEmpty<std::vector<Release>>(
        ctx_.workers, [store, &app] { return store->releases(app.id); });
    std::stable_sort(releases.begin(), releases.end(),
                     [](const Release& a, const Release& b) { return a.liveAt > b.liveAt; });
    std::vector<ReleaseImpact> history;
    // A run for an app the owner left measures nothing more: its results would be dropped.
    for (size_t i = 0; i < releases.size() && ticket.current(); ++i) {
        if (current && releases[i].version == current->version) continue;
        const std::optional<double> next = i > 0 ? std::optional(releases[i - 1].liveAt) : std::nullopt;
        const std::optional<double> previous =
            i + 1 < releases.size() ? std::optional(releases[i + 1].liveAt) : std::nullopt;
        std::optional<ReleaseImpact> measured =
            co_await releaseImpact(app, releases[i], false, next, previous);
        if (measured) history.push_back(std::move(*measured));
    }
    if (!ticket.current()) co_return;
    setImpact(impact);
    setImpactHistory(std::move(history));
    if (impact) portfolio_.putImpact(app.id, std::move(impact));
}

} // namespace lumo
