// The purchase section's language pills and a draft's status pill.
#include "app/model/languages/PurchaseTexts.h"

#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

// The lists arrive by value, so each string can be moved into the purchase without touching the
// caller's.
ASCPurchase purchaseWith(std::string name, std::vector<std::string> locales) {
    ASCPurchase purchase;
    purchase.referenceName = std::move(name);
    for (std::string& locale : locales) {
        ASCPurchase::Text text;
        text.locale = std::move(locale);
        purchase.texts.push_back(std::move(text));
    }
    return purchase;
}

TEST(PurchaseTexts, PillsCountTheLanguagesAPurchaseHasAndTheAppsItLacks) {
    ASCListing listing;
    for (const char* locale : {"en-US", "de-DE", "fr-FR"}) {
        ListingText text;
        text.locale = locale;
        listing.languages.push_back(text);
    }
    // The app's languages are the listing's three plus those of its proposals, so Japanese makes
    // four although it isn't in the listing yet.
    Proposal japanese;
    japanese.locale = "ja";
    ASCContext context;
    context.purchases = {purchaseWith("Pro", {"en-US", "de-DE"}),
                         purchaseWith("All", {"en-US", "de-DE", "fr-FR", "ja"}),
                         purchaseWith("Tip", {"en-US"})};
    const auto pills = PurchaseTexts::languagePills(context, listing, {japanese});
    ASSERT_EQ(pills.size(), 3u);
    // Four languages less the two of "Pro" leaves 2 missing. "All" has the four and turns good,
    // and "Tip" with one lacks 3.
    EXPECT_EQ(pills[0], (PurchaseTexts::Marked{"Pro: 2 languages, 2 missing", Tone::okay}));
    EXPECT_EQ(pills[1], (PurchaseTexts::Marked{"All: 4 languages", Tone::good}));
    EXPECT_EQ(pills[2].text, "Tip: 1 language, 3 missing");
    EXPECT_TRUE(PurchaseTexts::languagePills(std::nullopt, listing, {}).empty());

    // With neither purchases nor drafts the section is hidden; having purchases is enough to show
    // it.
    EXPECT_FALSE(PurchaseTexts::shown(std::nullopt, {}));
    EXPECT_TRUE(PurchaseTexts::shown(context, {}));
    PurchaseDraft draft;
    // The second argument says whether the purchase already has the draft's language. When that is
    // unknown the pill says "Draft" and doesn't claim a new language.
    EXPECT_EQ(PurchaseTexts::statusPill(draft, false).text, "New language");
    EXPECT_EQ(PurchaseTexts::statusPill(draft, true).text, "Draft");
    EXPECT_EQ(PurchaseTexts::statusPill(draft, std::nullopt).text, "Draft") << "purchases not read";
    // An approved draft is labelled by its status, even where the language already exists.
    draft.status = "approved";
    EXPECT_EQ(PurchaseTexts::statusPill(draft, true), (PurchaseTexts::Marked{"Approved", Tone::good}));
}

} // namespace
} // namespace lumo::testing
