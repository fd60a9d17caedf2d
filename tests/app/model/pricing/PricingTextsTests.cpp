// What the pricing step shows around its table, as plain functions.
#include "app/model/pricing/PricingTexts.h"
#include "asc/ASCPurchase.h"
#include "pricing/PriceSuggestion.h"

#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

// The kind matters beyond display: isSubscription and the picker's suffix are checked against the
// values given here.
ASCPurchase pricedProduct(const std::string& id, const std::string& name, const std::string& kind) {
    ASCPurchase purchase;
    purchase.id = id;
    purchase.referenceName = name;
    purchase.kind = kind;
    return purchase;
}

TEST(PricingTexts, TheFirstStateThatHoldsIsShown) {
    using State = PricingTexts::State;
    using Inputs = PricingTexts::Inputs;
    // The flags are positional, and several rows also set flags that would lead to a later state,
    // so a wrong order of checks shows up. The first row has the fourth and fifth set, which
    // elsewhere give contextFailed and listingFailed, yet the missing client wins. The fifth row
    // shows that a product at hand outranks a failed listing.
    const std::vector<std::pair<Inputs, State>> cases{
        {{false, false, false, true, true, false}, State::noClient},
        {{true, false, true, true, false, true}, State::notLinked},
        {{true, true, true, true, true, true}, State::contextFailed},
        {{true, true, false, false, true, false}, State::listingFailed},
        {{true, true, true, false, true, true}, State::product},
        {{true, true, false, false, false, false}, State::reading},
        {{true, true, true, false, false, false}, State::nothingToPrice},
    };
    for (const auto& [inputs, state] : cases)
        EXPECT_EQ(PricingTexts::state(inputs), state) << static_cast<int>(state);
    // The general sentence is a fallback; a given message replaces it whole.
    EXPECT_EQ(PricingTexts::noClientText(std::nullopt), "Sign in with Vantor to read prices.");
    EXPECT_EQ(PricingTexts::noClientText("Key revoked."), "Key revoked.");
}

TEST(PricingTexts, ProductsAndTheirPicker) {
    const std::vector<ASCPurchase> purchases{pricedProduct("p1", "Coins", "CONSUMABLE"),
                                             pricedProduct("s1", "Pro", "SUBSCRIPTION")};
    EXPECT_EQ(PricingTexts::selectedProduct(std::nullopt, purchases), "p1");
    EXPECT_EQ(PricingTexts::selectedProduct("s1", purchases), "s1");
    // A stale choice falls back to the first product instead of leaving the picker empty. Only an
    // empty list gives no selection.
    EXPECT_EQ(PricingTexts::selectedProduct("gone", purchases), "p1") << "a product that disappeared";
    EXPECT_EQ(PricingTexts::selectedProduct("gone", {}), std::nullopt);
    EXPECT_EQ(PricingTexts::pickerItem(purchases[1]), "Pro (subscription)");
    EXPECT_EQ(PricingTexts::pickerItem(purchases[0]), "Coins");
    EXPECT_TRUE(PricingTexts::isSubscription("s1", purchases));
    EXPECT_FALSE(PricingTexts::isSubscription("x", purchases));
    EXPECT_EQ(PricingTexts::suggestTitle("p1", purchases), "Suggest prices for Coins");
    EXPECT_EQ(PricingTexts::suggestTitle("x", purchases), "Suggest prices for this product");
}

TEST(PricingTexts, SummaryCountsOnlyRowsWhosePriceMoves) {
    // An empty now leaves current unset, while 0 creates a current price of zero; the summary has
    // to cope with both.
    auto row = [](std::optional<double> now, double suggested) {
        PriceSuggestion made;
        made.territory = "USA";
        if (now) made.current = CurrentPrice{"USA", "USD", PricePoint{"c", "USA", *now, 0}, false};
        made.suggested = PricePoint{"s", "USA", suggested, 0};
        return made;
    };
    // 1.0 to 0.5 is cheaper and 1.0 to 2.0 dearer. The equal price, the zero price and the missing
    // price do not count as moves but still belong to the total, hence 2 of 5.
    const auto counts =
        PricingTexts::counts({row(1.0, 0.5), row(1.0, 2.0), row(1.0, 1.0), row(0, 1.0), row({}, 1.0)});
    EXPECT_EQ(PricingTexts::summaryTitle(counts), "2 of 5 countries would change");
    EXPECT_TRUE(PricingTexts::summaryText(counts).starts_with("1 cheaper, 1 dearer. "));
}

} // namespace
} // namespace lumo::testing
