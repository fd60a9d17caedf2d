#include "app/model/ConnectionsModel.h"

#include "app/model/ModelContext.h"
#include "app/model/runtime/ReadOrEmpty.h"
#include "store/LumoStore.h"

namespace lumo {

ConnectionsModel::ConnectionsModel(const ModelContext& context, const PortfolioModel& portfolio,
                                   const VantorSync& vantor, const VantorAccount& account,
                                   const AppleAdsVault& vault, Endpoints endpoints)
    : ctx_(context), portfolio_(portfolio), vantor_(vantor), account_(account), vault_(vault),
      endpoints_(std::move(endpoints)) {}

QCoro::Task<> ConnectionsModel::readVendorNumber() {
    LumoStore* store = &ctx_.store;
    // A number that can't be read is none until the next read: no sales are read for it meanwhile.
    std::optional<std::string> stored = co_await readOrEmpty<std::optional<std::string>>(
        ctx_.workers, [store] { return store->setting(vendorNumberKey); });
    setVendorNumber(std::move(stored));
}

} // namespace lumo
