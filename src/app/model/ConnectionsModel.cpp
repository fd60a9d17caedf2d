#include "app/model/ConnectionsModel.h"

#include "app/model/ModelContext.h"
#include "app/model/runtime/ReadOrEmpty.h"
#include "store/LumoStore.h"

namespace lumo {

QCoro::Task<> ConnectionsModel::readVendorNumber() {
    LumoStore* store = &ctx_.store;
    // A number that can't be read is none until the next read: no sales are read for it meanwhile.
    std::optional<std::string> stored = co_await readOrEmpty<std::optional<std::string>>(
        ctx_.workers, [store] { return store->setting(vendorNumberKey); });
    setVendorNumber(std::move(stored));
}

} // namespace lumo
