#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lumo {

struct ASCPurchase;
struct PriceSuggestion;

// What the pricing step shows apart from its table: which product, which state, and the summary.
struct PricingTexts {
    PricingTexts() = delete;

    // The picked product while the purchase list still has it, else the first purchase.
    static std::optional<std::string> selectedProduct(const std::optional<std::string>& picked,
                                                      const std::vector<ASCPurchase>& purchases);
    static bool isSubscription(const std::string& purchaseID, const std::vector<ASCPurchase>& purchases);
    // "Coins" or "Pro (subscription)".
    static std::string pickerItem(const ASCPurchase& purchase);
    // "Suggest prices for Coins", "this product" when the id matches none.
    static std::string suggestTitle(const std::string& purchaseID, const std::vector<ASCPurchase>& purchases);

    struct Counts {
        int64_t rows = 0;
        int64_t changes = 0;
        int64_t cheaper = 0;
        int64_t dearer() const { return changes - cheaper; }
    };
    static Counts counts(const std::vector<PriceSuggestion>& rows);
    // "3 of 175 countries would change"
    static std::string summaryTitle(const Counts& counts);
    static std::string summaryText(const Counts& counts);

    // The first of the states that holds, before any product is shown.
    enum class State { noClient, notLinked, contextFailed, listingFailed, reading, nothingToPrice, product };
    struct Inputs {
        bool hasClient = false;
        bool linked = false;
        bool contextRead = false;
        bool contextFailed = false;
        bool listingFailed = false;
        bool hasPurchases = false;
    };
    static State state(const Inputs& inputs);
    static std::string noClientText(const std::optional<std::string>& appleProblem);
    static std::string notLinkedText(const std::string& appName);
    static std::string nothingToPriceText(const std::string& appName);
};

} // namespace lumo
