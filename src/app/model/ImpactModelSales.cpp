// The daily sales reports in the window: keeping the last 90 days stored, the releases they show,
// and the downloads of the last 31 UTC days with each app's latest release impact.
#include "app/model/ConnectionsModel.h"
#include "app/model/ImpactModel.h"
#include "app/model/ModelContext.h"
#include "app/model/PortfolioModel.h"
#include "app/model/runtime/AwaitEvery.h"
#include "app/model/runtime/ReadOrEmpty.h"
#include "app/model/runtime/Schedule.h"
#include "app/model/runtime/WorkerPool.h"
#include "asc/AppStoreConnect.h"
#include "base/UTCDays.h"
#include "pricing/SalesReport.h"
#include "store/LumoStore.h"

#include <QMetaObject>
#include <algorithm>
#include <limits>

namespace lumo {

namespace {

constexpr double downloadWindow = 2'592'000; // 30 days

std::map<std::string, int> downloadTotals(const std::map<std::string, int64_t>& sums) {
    std::map<std::string, int> totals;
    for (const auto& [appleID, sum] : sums)
        totals[appleID] = static_cast<int>(
            std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    return totals;
}

// Stores the SKU of each listed app that has none, from the account's app list read once. A SKU
// that can't be read counts as missing and one Apple doesn't list now is looked for at the next load;
// a write that fails is the answer, for the owner.
std::optional<std::string> fillMissingSKUs(LumoStore& store, AppStoreConnect& asc,
                                           const std::vector<TrackedApp>& apps, double now) {
    std::vector<const TrackedApp*> missing;
    for (const TrackedApp& app : apps)
        if (app.ascID &&
            !readOrEmpty<std::optional<std::string>>([&] { return store.appSetting(app.id, "sku"); }))
            missing.push_back(&app);
    if (missing.empty()) return std::nullopt;
    const auto account = readOrEmpty<std::vector<ASCApp>>([&] { return asc.apps(); });
    for (const TrackedApp* app : missing) {
        const auto found = std::find_if(account.begin(), account.end(),
                                        [&](const ASCApp& candidate) { return candidate.id == *app->ascID; });
        if (found == account.end() || !found->sku) continue;
        try {
            store.setAppSetting(app->id, "sku", found->sku, now);
        } catch (const std::exception& error) {
            return "Couldn't save the SKU of " + app->name + " for its sales reports. " + error.what();
        }
    }
    return std::nullopt;
}

} // namespace

QCoro::Task<> ImpactModel::readSalesReports() {
    LumoStore* store = &ctx_.store;
    co_await connections_.readVendorNumber();
    if (!connections_.asc() || !connections_.salesVendor()) co_return;
    if (salesStatus() && !salesStatus()->starts_with("Couldn't")) co_return; // a reading is running
    const std::string vendor = *connections_.vendorNumber();
    const std::shared_ptr<AppStoreConnect> asc = connections_.asc();
    const double now = ctx_.schedule.now();
    // Told from the worker; shown on the window's thread, in order, before the reading's end.
    const SalesReport::Progress progress = [this](std::size_t day, std::size_t days) {
        QMetaObject::invokeMethod(
            this,
            [this, day, days] {
                setSalesStatus("Reading sales reports\u2026 " + std::to_string(day) + " of " +
                               std::to_string(days));
            },
            Qt::QueuedConnection);
    };
    SalesReport::Reading reading;
    try {
        reading = co_await ctx_.workers.run([store, &asc, &vendor, now, &progress] {
            return SalesReport::readRecentDays(*store, *asc, vendor, now, {}, progress);
        });
    } catch (const std::exception& error) {
        setSalesStatus(std::string("Couldn't read sales reports: ") + error.what());
        co_return;
    }
    setSalesStatus(std::nullopt);
    if (const auto leftOut = reading.note()) ctx_.setMessage(*leftOut);
    co_await recordReleasesFromSales(vendor);
    co_await loadImpact();
}

QCoro::Task<> ImpactModel::readSalesReportsAfresh() {
    setSalesStatus(std::nullopt);
    co_await readSalesReports();
}

QCoro::Task<> ImpactModel::recordReleasesFromSales(std::string vendor) {
    LumoStore* store = &ctx_.store;
    const std::vector<TrackedApp> apps = portfolio_.apps();
    struct Recorded {
        int64_t total = 0;
        std::optional<std::string> failure;
    };
    const Recorded recorded = co_await ctx_.workers.run([store, &apps, &vendor] {
        Recorded result;
        for (const TrackedApp& app : apps) {
            try {
                result.total += store->recordReleasesFromSales(vendor, app.id);
            } catch (const std::exception& error) {
                if (!result.failure)
                    result.failure = "Couldn't record the releases the sales reports show for " + app.name +
                                     ". " + error.what();
            }
        }
        return result;
    });
    if (recorded.failure) ctx_.setMessage(*recorded.failure);
    if (recorded.total > 0) co_await ctx_.reloadApps();
}

QCoro::Task<> ImpactModel::loadDownloads() {
    LumoStore* store = &ctx_.store;
    co_await connections_.readVendorNumber();
    if (connections_.vendorNumber()) {
        const std::string vendor = *connections_.vendorNumber();
        const double now = ctx_.schedule.now();
        // Reports that can't be read count no downloads until the next reading.
        std::map<std::string, int> totals = co_await ctx_.workers.run([store, &vendor, now] {
            return downloadTotals(readOrEmpty<std::map<std::string, int64_t>>([&] {
                return store->downloadUnits(vendor, UTCDays::format(now - downloadWindow),
                                            UTCDays::format(now));
            }));
        });
        portfolio_.setDownloads30(std::move(totals));
        if (connections_.asc()) {
            const std::shared_ptr<AppStoreConnect> asc = connections_.asc();
            const std::vector<TrackedApp> apps = portfolio_.apps();
            const auto failure = co_await ctx_.workers.run(
                [store, &asc, &apps, now] { return fillMissingSKUs(*store, *asc, apps, now); });
            if (failure) ctx_.setMessage(*failure);
        }
    }
    // Every app's impact is read at once, spread over the workers, and written in the list's order.
    const std::vector<TrackedApp> apps = portfolio_.apps();
    std::vector<QCoro::Task<std::optional<ReleaseImpact>>> reads;
    reads.reserve(apps.size());
    for (const TrackedApp& app : apps) {
        const auto cycle = portfolio_.cycles().find(app.id);
        std::optional<Release> release =
            cycle == portfolio_.cycles().end() ? std::nullopt : cycle->second.lastRelease;
        reads.push_back(releaseImpact(app, std::move(release), false, std::nullopt, std::nullopt));
    }
    co_await awaitEvery(reads, [&](size_t index, std::optional<ReleaseImpact> impact) {
        portfolio_.putImpact(apps[index].id, std::move(impact));
    });
}

} // namespace lumo
