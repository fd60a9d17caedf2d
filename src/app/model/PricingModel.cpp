/*
 * Answers lookups by joining the App Store Connect context with the saved plans, and updates the
 * price maps one purchase at a time. A saved plan lives in two maps under the same purchase id,
 * `savedPrices_` for the plan and `pricePlans_` for its chosen points, so changes have to touch
 * both.
 */
#include "app/model/PricingModel.h"

namespace lumo {

PricingModel::PricingModel(const ModelContext& context, const ConnectionsModel& connections,
                           std::string worldBankBase)
    : ctx_(context), connections_(connections), worldBankBase_(std::move(worldBankBase)) {}

const ASCPurchase* PricingModel::purchase(const std::string& purchaseID) const {
    if (!context_) return nullptr;
    for (const ASCPurchase& purchase : context_->purchases)
        if (purchase.id == purchaseID) return &purchase;
    return nullptr;
}

std::optional<ASCPurchase::Text> PricingModel::currentPurchaseText(const PurchaseDraft& draft) const {
    const ASCPurchase* found = purchase(draft.purchaseID);
    if (!found) return std::nullopt;
    for (const ASCPurchase::Text& text : found->texts)
        if (text.locale == draft.locale) return text;
    return std::nullopt;
}

// With plans saved for "a" and "b" and a context listing "b" and "c", only "b" is returned; the
// plan of "a" stays in `savedPrices_`.
std::map<std::string, SavedPricePlan> PricingModel::currentPricePlans() const {
    std::map<std::string, SavedPricePlan> plans;
    if (!context_) return plans;
    for (const ASCPurchase& purchase : context_->purchases)
        if (const auto found = savedPrices_.find(purchase.id); found != savedPrices_.end()) plans.insert(*found);
    return plans;
}

// Suggestions, the context error and the pricing status are not cleared here.
void PricingModel::reset() {
    setContext(std::nullopt);
    setPurchaseDrafts({});
    setSavedPrices({});
    setPricePlans({});
}

void PricingModel::putPriceSuggestions(const std::string& purchaseID, std::vector<PriceSuggestion> suggestions) {
    priceSuggestions_[purchaseID] = std::move(suggestions);
    announce(ModelField::priceSuggestions);
}

void PricingModel::putChoice(const std::string& purchaseID, std::map<std::string, std::string> chosen,
                             std::optional<SavedPricePlan> plan) {
    // An empty choice is kept as an empty entry, whereas `putPricePlan` with none erases the
    // entry.
    pricePlans_[purchaseID] = std::move(chosen);
    announce(ModelField::pricePlans);
    if (plan)
        savedPrices_[purchaseID] = std::move(*plan);
    else
        savedPrices_.erase(purchaseID);
    announce(ModelField::savedPrices);
}

void PricingModel::putPricePlan(const std::string& purchaseID, std::optional<SavedPricePlan> plan) {
    if (plan) {
        // `chosen` is copied out before the next line moves the plan away; swapped, it would read
        // a moved-from plan.
        pricePlans_[purchaseID] = plan->chosen;
        savedPrices_[purchaseID] = std::move(*plan);
    } else {
        pricePlans_.erase(purchaseID);
        savedPrices_.erase(purchaseID);
    }
    // Both maps are changed before either announcement, so a listener to one field finds the other
    // already in step.
    announce(ModelField::savedPrices);
    announce(ModelField::pricePlans);
}

} // namespace lumo
