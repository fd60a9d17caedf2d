// The daily sales reports in the window: keeping the last 90 days stored, the releases they show,
// and the downloads of the last 31 UTC days with each app's latest release impact.
#include "app/model/AppModel.h"
#include "app/model/runtime/Schedule.h"
#include "app/model/runtime/WorkerPool.h"
#include "asc/AppStoreConnect.h"
#include "base/UTCDays.h"
#include "pricing/SalesReport.h"

#include <QMetaObject>
#include <algorithm>
#include <limits>

namespace lumo {

namespace {

// Counting the end day too, the window names 31 dates: on 31 March it starts at 1 March.
constexpr double downloadWindow = 2'592'000; // 30 days

// An unreadable setting counts as no vendor number, so the callers stop or skip their sales part
// instead of failing.
std::optional<std::string> storedVendorNumber(LumoStore& store) {
    try {
        return store.setting("vendorNumber");
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Sums are held to the range of int: 3,000,000,000 becomes 2,147,483,647 instead of wrapping to a
// negative number.
std::map<std::string, int> downloadTotals(const std::map<std::string, int64_t>& sums) {
    std::map<std::string, int> totals;
    for (const auto& [appleID, sum] : sums)
        totals[appleID] = static_cast<int>(std::clamp<int64_t>(sum, std::numeric_limits<int>::min(),
                                                               std::numeric_limits<int>::max()));
    return totals;
}

// Stores the SKU of each listed app that has none, from the account's app list read once.
void fillMissingSKUs(LumoStore& store, AppStoreConnect& asc, const std::vector<TrackedApp>& apps, double now) {
    // Pointers into the caller's list, which loadDownloads keeps alive until the worker is done.
    std::vector<const TrackedApp*> missing;
    for (const TrackedApp& app : apps) {
        if (!app.ascID) continue;
        std::optional<std::string> sku;
        try {
            sku = store.appSetting(app.id, "sku");
        } catch (const std::exception&) {
        }
        // A setting that couldn't be read counts as missing too.
        if (!sku) missing.push_back(&app);
    }
    if (missing.empty()) return;
    std::vector<ASCApp> account;
    try {
        account = asc.apps();
    } catch (const std::exception&) {
        return;
    }
    for (const TrackedApp* app : missing) {
        const auto found = std::find_if(account.begin(), account.end(),
                                        [&](const ASCApp& candidate) { return candidate.id == *app->ascID; });
        // An app the account doesn't list, or lists without a SKU, stays unfilled and is looked
        // for again at the next load.
        if (found == account.end() || !found->sku) continue;
        try {
            store.setAppSetting(app->id, "sku", found->sku, now);
        } catch (const std::exception&) {
        }
    }
}

} // namespace

// Rereads the vendor number, has a worker read the reports while queued calls update the status,
// then records releases and loads the impact. Without a sign-in or a vendor number it stops after
// the first step.
QCoro::Task<> AppModel::readSalesReports() {
    LumoStore* store = store_.get();
    std::optional<std::string> storedVendor =
        co_await workers_->run([store] { return storedVendorNumber(*store); });
    setVendorNumber(std::move(storedVendor));
    if (!asc_ || !vendorNumber_ || vendorNumber_->empty()) co_return;
    // The status text decides this: one left by a failed reading begins with "Couldn't" and lets a
    // new one start, so the error text below must keep that beginning.
    if (salesStatus_ && !salesStatus_->starts_with("Couldn't")) co_return; // a reading is running
    // Copied before the await: the fields may change while the worker reads, and the shared
    // pointer keeps this client alive.
    const std::string vendor = *vendorNumber_;
    const std::shared_ptr<AppStoreConnect> asc = asc_;
    const double now = schedule_.now();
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
        reading = co_await workers_->run([store, &asc, &vendor, now, &progress] {
            return SalesReport::readRecentDays(*store, *asc, vendor, now, {}, progress);
        });
    } catch (const std::exception& error) {
        setSalesStatus(std::string("Couldn't read sales reports: ") + error.what());
        co_return;
    }
    setSalesStatus(std::nullopt);
    if (const auto leftOut = reading.note()) setMessage(*leftOut);
    // Recording comes first: new releases reload the app list, and that reload has ended before
    // the impact is loaded.
    co_await recordReleasesFromSales(vendor);
    co_await loadImpact();
}

// The vendor is taken by value, so the coroutine's frame holds it while suspended. One app's
// failure adds nothing to the total and the others still run; the app list is reloaded only when
// the total is above zero.
QCoro::Task<> AppModel::recordReleasesFromSales(std::string vendor) {
    LumoStore* store = store_.get();
    const std::vector<TrackedApp> apps = apps_;
    const int64_t recorded = co_await workers_->run([store, &apps, &vendor] {
        int64_t total = 0;
        for (const TrackedApp& app : apps) {
            try {
                total += store->recordReleasesFromSales(vendor, app.id);
            } catch (const std::exception&) {
            }
        }
        return total;
    });
    if (recorded > 0) co_await reloadApps();
}

QCoro::Task<> AppModel::loadDownloads() {
    LumoStore* store = store_.get();
    std::optional<std::string> storedVendor =
        co_await workers_->run([store] { return storedVendorNumber(*store); });
    setVendorNumber(std::move(storedVendor));
    // Without a vendor number the downloads shown stay as they were, but the impacts below are
    // still read.
    if (vendorNumber_) {
        const std::string vendor = *vendorNumber_;
        const double now = schedule_.now();
        std::map<std::string, int> totals = co_await workers_->run([store, &vendor, now] {
            std::map<std::string, int64_t> units;
            try {
                units =
                    store->downloadUnits(vendor, UTCDays::format(now - downloadWindow), UTCDays::format(now));
            } catch (const std::exception&) {
            }
            // After a failed read the sums are empty, and so are the totals shown.
            return downloadTotals(units);
        });
        setDownloads30(std::move(totals));
        if (asc_) {
            const std::shared_ptr<AppStoreConnect> asc = asc_;
            const std::vector<TrackedApp> apps = apps_;
            co_await workers_->run([store, &asc, &apps, now] { fillMissingSKUs(*store, *asc, apps, now); });
        }
    }
    // Every app's impact is read at once, spread over the workers, and written in the list's order.
    const std::vector<TrackedApp> apps = apps_;
    // QCoro tasks start when called, so each read is under way before the first is awaited. The
    // copied list stays in this frame until the last has ended.
    std::vector<QCoro::Task<std::optional<ReleaseImpact>>> reads;
    reads.reserve(apps.size());
    for (const TrackedApp& app : apps) {
        const auto cycle = cycles_.find(app.id);
        std::optional<Release> release = cycle == cycles_.end() ? std::nullopt : cycle->second.lastRelease;
        reads.push_back(releaseImpact(app, std::move(release), false, std::nullopt, std::nullopt));
    }
    for (size_t index = 0; index < apps.size(); ++index) {
        std::optional<ReleaseImpact> impact = co_await reads[index];
        // No result removes the app's earlier impact, so an old one isn't left showing.
        if (impact)
            appImpacts_[apps[index].id] = std::move(*impact);
        else
            appImpacts_.erase(apps[index].id);
        Q_EMIT changed(Field::appImpacts);
    }
}

} // namespace lumo
