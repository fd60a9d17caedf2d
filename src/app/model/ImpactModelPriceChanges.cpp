// The selected app's price changes and what they did to its sales, read on a worker.
#include "app/model/ConnectionsModel.h"
#include "app/model/ImpactModel.h"
#include "app/model/ModelContext.h"
#include "app/model/PortfolioModel.h"
#include "app/model/runtime/WorkerPool.h"
#include "pricing/PriceImpact.h"

namespace lumo {

namespace {

constexpr int64_t priceImpactWindowDays = 28;

} // namespace

QCoro::Task<> ImpactModel::loadPriceImpacts() {
    const TrackedApp* selected = portfolio_.selectedApp(ctx_.selectedAppID);
    if (!selected) co_return;
    const std::string appID = selected->id;
    const SelectionTicket ticket = ctx_.selectionTicket();
    const std::optional<std::string> vendor = connections_.salesVendor();
    LumoStore* store = &ctx_.store;
    // A failed read shows no price changes rather than keeping another moment's.
    auto impacts = co_await ctx_.workers.run([store, &appID, &vendor] {
        try {
            return PriceImpact::priceChangeImpacts(*store, appID, vendor, priceImpactWindowDays);
        } catch (const std::exception&) {
            return std::vector<PriceChangeImpact>{};
        }
    });
    if (!ticket.current()) co_return;
    setPriceImpacts(std::move(impacts));
}

} // namespace lumo
