/*
 * Decides which product the pricing step is about, which state it is in, and the sentences it
 * shows. The product functions share one lookup by id, and each has a fallback for an id the list
 * lacks. `counts` reduces the rows to totals that `summaryTitle` and `summaryText` put into words,
 * while `state` reduces a set of flags to a single state.
 */
#include "app/model/pricing/PricingTexts.h"

#include "app/model/pricing/PriceRows.h"
#include "asc/ASCPurchase.h"
#include "pricing/PriceSuggestion.h"

#include <algorithm>

namespace lumo {

namespace {

// Returns a pointer into the caller's vector, valid only while that vector is unchanged, or null
// when no id matches. The first match wins if ids repeat.
const ASCPurchase* pricedPurchase(const std::string& id, const std::vector<ASCPurchase>& purchases) {
    const auto found = std::find_if(purchases.begin(), purchases.end(),
                                    [&id](const ASCPurchase& purchase) { return purchase.id == id; });
    return found == purchases.end() ? nullptr : &*found;
}

} // namespace

std::optional<std::string> PricingTexts::selectedProduct(const std::optional<std::string>& picked,
                                                         const std::vector<ASCPurchase>& purchases) {
    // A pick that has left the list is dropped in favour of the first purchase, so a returned id
    // is one the list holds.
    if (picked && pricedPurchase(*picked, purchases)) return picked;
    if (purchases.empty()) return std::nullopt;
    return purchases.front().id;
}

bool PricingTexts::isSubscription(const std::string& purchaseID, const std::vector<ASCPurchase>& purchases) {
    const auto* purchase = pricedPurchase(purchaseID, purchases);
    // An unknown id gives false, the same answer as a purchase of another kind.
    return purchase && purchase->kind == "SUBSCRIPTION";
}

std::string PricingTexts::pickerItem(const ASCPurchase& purchase) {
    return purchase.referenceName + (purchase.kind == "SUBSCRIPTION" ? " (subscription)" : "");
}

std::string PricingTexts::suggestTitle(const std::string& purchaseID,
                                       const std::vector<ASCPurchase>& purchases) {
    const auto* purchase = pricedPurchase(purchaseID, purchases);
    return "Suggest prices for " + (purchase ? purchase->referenceName : std::string("this product"));
}

PricingTexts::Counts PricingTexts::counts(const std::vector<PriceSuggestion>& rows) {
    Counts counts;
    counts.rows = static_cast<int64_t>(rows.size());
    for (const auto& row : rows) {
        // Rows past this check have a nonzero change, so reading it below is sound, and `cheaper`
        // can't exceed `changes`. Changes of -0.2, 0.1, 0 and none give 4 rows, 2 changes and 1
        // cheaper, which leaves `dearer()` at 1.
        if (!PriceRows::isChangeRow(row)) continue;
        ++counts.changes;
        if (*row.change() < 0) ++counts.cheaper;
    }
    return counts;
}

std::string PricingTexts::summaryTitle(const Counts& counts) {
    return std::to_string(counts.changes) + " of " + std::to_string(counts.rows) + " countries would change";
}

std::string PricingTexts::summaryText(const Counts& counts) {
    return std::to_string(counts.cheaper) + " cheaper, " + std::to_string(counts.dearer()) +
           " dearer. Countries you priced by hand keep their price. Price levels never raise a price above "
           "Apple's own conversion.";
}

PricingTexts::State PricingTexts::state(const Inputs& inputs) {
    // The order of the tests is the priority: a missing client hides an unlinked app, which in
    // turn hides a failed read.
    if (!inputs.hasClient) return State::noClient;
    if (!inputs.linked) return State::notLinked;
    if (inputs.contextFailed) return State::contextFailed;
    // A failed listing matters only while the context is unread. Once the context has been read,
    // `listingFailed` is ignored and `hasPurchases` decides.
    if (!inputs.contextRead) return inputs.listingFailed ? State::listingFailed : State::reading;
    return inputs.hasPurchases ? State::product : State::nothingToPrice;
}

std::string PricingTexts::noClientText(const std::optional<std::string>& appleProblem) {
    // Only an absent problem brings the default sentence; a present one is shown as it is, even if
    // empty.
    return appleProblem.value_or("Sign in with Vantor to read prices.");
}

std::string PricingTexts::notLinkedText(const std::string& appName) {
    return appName + " isn't in your App Store Connect account, so Lumo can't read its prices.";
}

std::string PricingTexts::nothingToPriceText(const std::string& appName) {
    return appName + " has no in-app purchases or subscriptions. Paid-app pricing comes in a later build.";
}

} // namespace lumo
