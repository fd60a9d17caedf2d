// What the did-the-update-work card draws beyond the impact itself: the day-by-day downloads around
// the go-live day and the listings that were uploaded, both read on a worker.
#include "app/model/ConnectionsModel.h"
#include "app/model/ImpactModel.h"
#include "app/model/ModelContext.h"
#include "app/model/PortfolioModel.h"
#include "app/model/overview/ImpactLists.h"
#include "app/model/runtime/ReadOrEmpty.h"
#include "app/model/runtime/WorkerPool.h"
#include "store/LumoStore.h"

namespace lumo {

namespace {

constexpr const char* impactCardSKUKey = "sku";

// A failed read looks the same as an SKU that was never stored, so both lead to the same note on
// the card.
std::optional<std::string> impactCardSKU(LumoStore& store, const std::string& appID) {
    return readOrEmpty<std::optional<std::string>>([&] { return store.appSetting(appID, impactCardSKUKey); });
}

ImpactLists::Series readImpactDaily(LumoStore& store, const ReleaseImpact& impact, const std::string& vendor,
                                    const std::string& appID) {
    // The SKU and then the day range are settled before any sales rows are read; lacking either
    // returns an empty series with the reason to show in its place.
    const auto sku = impactCardSKU(store, appID);
    if (!sku) return {{}, "Lumo doesn't know this app's SKU yet, which sales reports are keyed by"};
    const auto days = ImpactLists::seriesDays(impact);
    if (!days) return {{}, "No sales reports around this update yet"};
    // An unreadable day range draws as no downloads, like days without reports.
    const auto rows = readOrEmpty<std::vector<SalesRow>>(
        [&] { return store.appSalesRows(vendor, *sku, days->first, days->second); });
    return ImpactLists::dailySeries(impact, rows, *sku);
}

} // namespace

QCoro::Task<> ImpactModel::loadImpactCard() {
    const TrackedApp* selected = portfolio_.selectedApp(ctx_.selectedAppID);
    if (!selected) co_return;
    // The id, impact and vendor are copied before the first co_await, because the selection and
    // the model's fields may change while a worker reads. The worker lambdas can refer to these
    // copies since they live in the coroutine until it finishes.
    const std::string appID = selected->id;
    const SelectionTicket ticket = ctx_.selectionTicket();
    const std::optional<ReleaseImpact> impact = this->impact();
    const std::optional<std::string> vendor = connections_.salesVendor();
    LumoStore* store = &ctx_.store;
    auto listings = co_await readOrEmpty<std::vector<Proposal>>(
        ctx_.workers, [store, &appID] { return store->proposals(appID, {"uploaded"}); });
    // This note stays when there is no measured impact or no vendor number. loadImpact() therefore
    // measures the releases first and calls this afterwards.
    ImpactLists::Series daily{{}, "No sales reports to draw yet"};
    if (impact && vendor)
        daily = co_await ctx_.workers.run(
            [store, &impact, &vendor, &appID] { return readImpactDaily(*store, *impact, *vendor, appID); });
    // Both reads end before either field is written, so a selection that changed during one of
    // them leaves the new app's listings and series untouched.
    if (!ticket.current()) co_return;
    setReleaseListings(std::move(listings));
    setImpactDaily(std::move(daily));
}

} // namespace lumo
