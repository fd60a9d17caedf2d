// The saved price plans of the selected app's in-app purchases and subscriptions, read back from
// the app's "pricePlan:" settings.
#include "app/model/AppModel.h"
#include "app/model/runtime/ReadOrEmpty.h"
#include "app/model/runtime/WorkerPool.h"

namespace lumo {

namespace {

// What the store holds for one purchase: no text when the setting is missing, a text without a plan
// when it is in neither stored form.
struct StoredPricePlan {
    bool found = false;
    std::optional<SavedPricePlan> plan;
};

} // namespace

void AppModel::putPricePlan(const std::string& purchaseID, std::optional<SavedPricePlan> plan) {
    if (plan) {
        pricePlans_[purchaseID] = plan->chosen;
        savedPrices_[purchaseID] = std::move(*plan);
    } else {
        pricePlans_.erase(purchaseID);
        savedPrices_.erase(purchaseID);
    }
    Q_EMIT changed(Field::savedPrices);
    Q_EMIT changed(Field::pricePlans);
}

QCoro::Task<> AppModel::loadPricePlans(std::string purchaseID) {
    if (!selectedAppID_) {
        putPricePlan(purchaseID, std::nullopt);
        co_return;
    }
    const std::string appID = *selectedAppID_;
    const uint64_t generation = selectionGeneration_;
    // A plan kept in the older form names no product: take the purchase's, else its id.
    std::string product = purchaseID;
    if (context_)
        for (const ASCPurchase& purchase : context_->purchases)
            if (purchase.id == purchaseID) {
                product = purchase.productID;
                break;
            }
    LumoStore* store = store_.get();
    // A plan that can't be read, like a text in neither form, leaves whatever the purchase had: it
    // is never shown as deleted.
    const auto stored = co_await readOrEmpty<std::optional<StoredPricePlan>>(
        *workers_, [store, &appID, &purchaseID, &product] {
            StoredPricePlan read;
            const auto text = store->appSetting(appID, SavedPricePlan::settingPrefix + purchaseID);
            read.found = text.has_value();
            if (text) read.plan = SavedPricePlan::fromSetting(*text, product);
            return read;
        });
    if (!stillSelected(appID, generation) || !stored) co_return;
    if (stored->found && !stored->plan) co_return;
    putPricePlan(purchaseID, stored->plan);
}

} // namespace lumo
