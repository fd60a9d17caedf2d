// The selected app's price changes and what they did to its sales, read on a worker.
#include "app/model/AppModel.h"
#include "app/model/ConnectionsModel.h"
#include "app/model/ImpactModel.h"
#include "app/model/runtime/WorkerPool.h"
#include "pricing/PriceImpact.h"

namespace lumo {

namespace {

constexpr int64_t priceImpactWindowDays = 28;

} // namespace

QCoro::Task<> AppModel::loadPriceImpacts() {
    const TrackedApp* selected = selectedApp();
    if (!selected) co_return;
    const std::string appID = selected->id;
    const SelectionTicket ticket = selectionTicket();
    const std::optional<std::string> vendor =
        connections_->vendorNumber() && !connections_->vendorNumber()->empty() ? connections_->vendorNumber()
                                                                               : std::nullopt;
    LumoStore* store = store_.get();
    // A failed read shows no price changes rather than keeping another moment's.
    auto impacts = co_await workers_->run([store, &appID, &vendor] {
        try {
            return PriceImpact::priceChangeImpacts(*store, appID, vendor, priceImpactWindowDays);
        } catch (const std::exception&) {
            return std::vector<PriceChangeImpact>{};
        }
    });
    if (!ticket.current()) co_return;
    impact_->setPriceImpacts(std::move(impacts));
}

} // namespace lumo
