#pragma once

#include "app/model/ConcernModel.h"
#include "asc/ASCContext.h"
#include "pricing/PriceSuggestion.h"
#include "pricing/SavedPricePlan.h"
#include "store/PurchaseDraft.h"

#include <map>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>
#include <vector>

namespace lumo {

class ConnectionsModel;
struct ModelContext;

// The selected app's purchases and their prices: the App Store Connect context that lists its
// in-app purchases and subscriptions, the purchase text drafts, the suggested prices per territory
// and the owner's saved plans. Screens read it and call its operations, which alone write it (the
// upload run settles the plans it sent through `settleSentPlans`).
class PricingModel : public ConcernModel {
    Q_OBJECT
public:
    // `worldBankBase` is the World Bank's indicators API; empty for the real one.
    PricingModel(const ModelContext& context, const ConnectionsModel& connections, std::string worldBankBase);

    const std::optional<ASCContext>& context() const { return context_; }
    const std::optional<std::string>& contextError() const { return contextError_; }
    const std::vector<PurchaseDraft>& purchaseDrafts() const { return purchaseDrafts_; }
    // Per purchase id: the suggested prices, one per territory.
    const std::map<std::string, std::vector<PriceSuggestion>>& priceSuggestions() const {
        return priceSuggestions_;
    }
    // Per purchase id: the saved plan, and its chosen price point id per territory.
    const std::map<std::string, SavedPricePlan>& savedPrices() const { return savedPrices_; }
    const std::map<std::string, std::map<std::string, std::string>>& pricePlans() const { return pricePlans_; }
    const std::optional<std::string>& pricingStatus() const { return pricingStatus_; }

    // The context's purchase with the id; null without a context or such a purchase.
    const ASCPurchase* purchase(const std::string& purchaseID) const;
    // The App Store text the purchase draft would replace.
    std::optional<ASCPurchase::Text> currentPurchaseText(const PurchaseDraft& draft) const;
    // The saved price plans of the purchases App Store Connect still lists, by purchase id.
    std::map<std::string, SavedPricePlan> currentPricePlans() const;

    // --- Operations (PricingModelSuggestions.cpp, PricingModelPlans.cpp) ---
    QCoro::Task<> loadPriceSuggestions(std::string purchaseID);
    // Keeps the chosen price point id per territory and stores the plan; an empty choice removes it.
    QCoro::Task<> savePricePlan(std::string purchaseID, std::map<std::string, std::string> chosen);
    // Reads the selected app's saved plan of one purchase into `savedPrices` and `pricePlans`.
    QCoro::Task<> loadPricePlans(std::string purchaseID);
    // Safe from any thread: the text reaches `pricingStatus` on the GUI thread, in report order.
    void reportPricingProgress(std::string text);

    // Takes the purchase out of an unsent review submission so App Store Connect accepts its text
    // again (PricingModelReview.cpp).
    QCoro::Task<> takePurchaseOutOfReview(ASCPurchase purchase);

    // What belongs to the app the owner leaves: its context, drafts and plans. The AppModel calls it
    // as the selection changes.
    void reset();

    // --- Written by the upload run (ShipModel) ---
    // The purchase text drafts as the store holds them after the run marked what it sent.
    void setPurchaseDrafts(std::vector<PurchaseDraft> value) {
        assign(purchaseDrafts_, std::move(value), ModelField::purchaseDrafts);
    }
    // Sets or, for none, removes a purchase's entries of `savedPrices` and `pricePlans`: what is
    // left of a plan the run sent.
    void putPricePlan(const std::string& purchaseID, std::optional<SavedPricePlan> plan);

private:
    friend class AppModel;
    friend class ModelStaging;

    void setContext(std::optional<ASCContext> value) { replace(context_, std::move(value), ModelField::context); }
    void setContextError(std::optional<std::string> value) {
        assign(contextError_, std::move(value), ModelField::contextError);
    }
    void setPriceSuggestions(std::map<std::string, std::vector<PriceSuggestion>> value) {
        assign(priceSuggestions_, std::move(value), ModelField::priceSuggestions);
    }
    void putPriceSuggestions(const std::string& purchaseID, std::vector<PriceSuggestion> suggestions);
    void setSavedPrices(std::map<std::string, SavedPricePlan> value) {
        assign(savedPrices_, std::move(value), ModelField::savedPrices);
    }
    void setPricePlans(std::map<std::string, std::map<std::string, std::string>> value) {
        assign(pricePlans_, std::move(value), ModelField::pricePlans);
    }
    void setPricingStatus(std::optional<std::string> value) {
        assign(pricingStatus_, std::move(value), ModelField::pricingStatus);
    }
    // The owner's choice of price points for one purchase, and the plan it makes (none removes it).
    void putChoice(const std::string& purchaseID, std::map<std::string, std::string> chosen,
                   std::optional<SavedPricePlan> plan);

    const ModelContext& ctx_;
    const ConnectionsModel& connections_;
    std::string worldBankBase_;

    std::optional<ASCContext> context_;
    std::optional<std::string> contextError_;
    std::vector<PurchaseDraft> purchaseDrafts_;
    std::map<std::string, std::vector<PriceSuggestion>> priceSuggestions_;
    std::map<std::string, SavedPricePlan> savedPrices_;
    std::map<std::string, std::map<std::string, std::string>> pricePlans_;
    std::optional<std::string> pricingStatus_;
};

} // namespace lumo
