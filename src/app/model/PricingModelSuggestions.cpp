// The pricing step's suggested prices per territory (from purchasing-power levels and the purchase's
// current prices) and the owner's saved plan, kept as the app's "pricePlan:" setting.
#include "app/model/ConnectionsModel.h"
#include "app/model/ModelContext.h"
#include "app/model/PricingModel.h"
#include "app/model/runtime/Schedule.h"
#include "app/model/runtime/WorkerPool.h"
#include "asc/AppStoreConnect.h"
#include "pricing/PurchasePricing.h"
#include "pricing/SubscriptionPricing.h"
#include "pricing/WorldBank.h"
#include "store/LumoStore.h"

#include <nlohmann/json.hpp>

namespace lumo {

namespace {

// The plan the owner chose: the suggestions' current prices, and the suggested customer price of
// each chosen territory that has one.
std::optional<SavedPricePlan> chosenPlan(const std::string& productID,
                                         const std::map<std::string, std::string>& chosen,
                                         const std::vector<PriceSuggestion>& suggestions, bool subscription,
                                         double now) {
    if (chosen.empty()) return std::nullopt;
    std::vector<CurrentPrice> current;
    std::map<std::string, double> prices;
    for (const PriceSuggestion& suggestion : suggestions) {
        if (suggestion.current) current.push_back(*suggestion.current);
        if (suggestion.suggested && chosen.contains(suggestion.territory))
            prices.emplace(suggestion.territory, suggestion.suggested->customerPrice);
    }
    return SavedPricePlan::make(productID, chosen, current, now, subscription, prices);
}

} // namespace

void PricingModel::reportPricingProgress(std::string text) {
    QMetaObject::invokeMethod(
        this, [this, text = std::move(text)] { setPricingStatus(text); }, Qt::QueuedConnection);
}

QCoro::Task<> PricingModel::loadPriceSuggestions(std::string purchaseID) {
    const std::shared_ptr<AppStoreConnect> asc = connections_.asc();
    if (!asc || pricingStatus()) co_return;
    setPricingStatus("Reading price levels…");
    const std::optional<std::string> appID = ctx_.selectedAppID;
    const SelectionTicket ticket = ctx_.selectionTicket();
    const ASCPurchase* purchase = this->purchase(purchaseID);
    const bool subscription = purchase && purchase->isSubscription();
    LumoStore* store = &ctx_.store;
    HTTPClient* http = ctx_.http.get();
    const Clock* clock = &ctx_.schedule;
    const std::string base = worldBankBase_.empty() ? std::string(WorldBank::productionBase) : worldBankBase_;
    const auto progress = [this](const std::string& text) { reportPricingProgress(text); };
    try {
        std::vector<PriceSuggestion> suggestions = co_await ctx_.workers.run(
            [store, http, clock, &base, &asc, &purchaseID, &progress, subscription] {
                const WorldBank::Levels levels = WorldBank::levels(*store, *http, *clock, base);
                if (subscription) return SubscriptionPricing::read(*asc, purchaseID, levels, progress);
                return PurchasePricing::read(*asc, purchaseID, levels, progress);
            });
        // Purchase ids belong to one app: suggestions read for an app the owner left are dropped.
        if (ticket.current()) {
            putPriceSuggestions(purchaseID, std::move(suggestions));
        }
    } catch (const std::exception& error) {
        ctx_.setMessage(std::string("Couldn't suggest prices: ") + error.what());
    }
    setPricingStatus(std::nullopt);
}

QCoro::Task<> PricingModel::savePricePlan(std::string purchaseID, std::map<std::string, std::string> chosen) {
    if (!ctx_.selectedAppID) co_return;
    const std::string appID = *ctx_.selectedAppID;
    // The run settles the plans it sent as it ends, which would overwrite one saved meanwhile.
    if (ctx_.uploadRuns(appID)) {
        ctx_.setMessage(
            "The upload to App Store Connect is still sending this app's prices, so the saved plan stays "
            "as it is. Save again once the upload has finished.");
        co_return;
    }
    const ASCPurchase* purchase = this->purchase(purchaseID);
    const std::string productID = purchase ? purchase->productID : purchaseID;
    const auto& suggested = priceSuggestions();
    const auto suggestions = suggested.find(purchaseID);
    std::optional<SavedPricePlan> plan =
        chosenPlan(productID, chosen,
                   suggestions == suggested.end() ? std::vector<PriceSuggestion>{} : suggestions->second,
                   purchase && purchase->isSubscription(), ctx_.schedule.now());
    putChoice(purchaseID, chosen, plan);

    // A plan that can't be encoded leaves the stored one as it is: it is never deleted for that.
    std::optional<std::string> value;
    if (plan) {
        try {
            value = plan->toJSON().dump();
        } catch (const std::exception& error) {
            ctx_.setMessage(std::string("Couldn't save the price plan: ") + error.what());
            co_return;
        }
    }
    LumoStore* store = &ctx_.store;
    const double now = ctx_.schedule.now();
    try {
        co_await ctx_.workers.inOrder([store, &appID, &purchaseID, &value, now] {
            store->setAppSetting(appID, SavedPricePlan::settingPrefix + purchaseID, value, now);
        });
    } catch (const std::exception& error) {
        ctx_.setMessage(std::string("Couldn't save the price plan. ") + error.what());
    }
}

} // namespace lumo
