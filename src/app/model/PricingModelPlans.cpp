// The saved price plans of the selected app's in-app purchases and subscriptions, read back from
// the app's "pricePlan:" settings.
#include "app/model/ModelContext.h"
#include "app/model/PricingModel.h"
#include "app/model/runtime/ReadOrEmpty.h"
#include "app/model/runtime/WorkerPool.h"
#include "store/LumoStore.h"

namespace lumo {

namespace {

// What the store holds for one purchase: no text when the setting is missing, a text without a plan
// when it is in neither stored form.
struct StoredPricePlan {
    bool found = false;
    std::optional<SavedPricePlan> plan;
};

} // namespace

QCoro::Task<> PricingModel::loadPricePlans(std::string purchaseID) {
    if (!ctx_.selectedAppID) {
        putPricePlan(purchaseID, std::nullopt);
        co_return;
    }
    const std::string appID = *ctx_.selectedAppID;
    const SelectionTicket ticket = ctx_.selectionTicket();
    // A plan kept in the older form names no product: take the purchase's, else its id.
    const ASCPurchase* purchase = this->purchase(purchaseID);
    const std::string product = purchase ? purchase->productID : purchaseID;
    LumoStore* store = &ctx_.store;
    // A plan that can't be read, like a text in neither form, leaves whatever the purchase had: it
    // is never shown as deleted.
    const auto stored = co_await readOrEmpty<std::optional<StoredPricePlan>>(
        ctx_.workers, [store, &appID, &purchaseID, &product] {
            StoredPricePlan read;
            const auto text = store->appSetting(appID, SavedPricePlan::settingPrefix + purchaseID);
            read.found = text.has_value();
            if (text) read.plan = SavedPricePlan::fromSetting(*text, product);
            return read;
        });
    if (!ticket.current() || !stored) co_return;
    if (stored->found && !stored->plan) co_return;
    putPricePlan(purchaseID, stored->plan);
}

} // namespace lumo
