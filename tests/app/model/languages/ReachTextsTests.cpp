// The reach card's figures: live and drafted languages, the levels and the languages to add next.
#include "app/model/languages/ReachTexts.h"

#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

// Passes its arguments to Storefront by position, so the order has to follow that type's fields.
// The two std::nullopt slots stay absent in each test here. `extra` holds the further locales a
// store's people read, which is how Switzerland gets English besides German.
Storefront reachStorefront(std::string region, std::string name, std::string locale,
                           std::vector<std::string> extra = {}) {
    return {region, std::move(name), std::nullopt, std::move(locale), std::move(extra), std::nullopt};
}

ListingText reachLanguage(std::string locale) {
    ListingText text;
    text.locale = std::move(locale);
    return text;
}

TEST(ReachTexts, LiveLevelsAndGapsWithDrafts) {
    const std::vector<Storefront> storefronts = {
        reachStorefront("US", "United States", "en-US"),
        reachStorefront("CH", "Switzerland", "de-DE", {"en-US"}),
        reachStorefront("DE", "Germany", "de-DE"),
        reachStorefront("FR", "France", "fr-FR"),
        reachStorefront("JP", "Japan", "ja"),
    };
    // One live language against five stores. The United States is native, Switzerland reads
    // English as an extra, and Germany, France and Japan fall back, so 1 + 1 + 3 covers all five.
    ASCListing listing;
    listing.languages = {reachLanguage("en-US")};
    Proposal french;
    french.locale = "fr-FR";
    // The French draft moves only some figures. `withDrafts` rises to 2 of 5 (United States and
    // France) and French leaves the gaps, but `fallback` stays 3 because it counts live languages
    // alone.
    const ReachTexts texts = ReachTexts::make(listing, false, {french}, "en-US", storefronts);
    EXPECT_EQ(texts.unreadText, "");
    EXPECT_EQ(texts.liveText, "1 language live");
    EXPECT_EQ(texts.withDrafts, "With drafts: 2 of 5 in their own language");
    EXPECT_EQ(texts.nativeText, "1 country in their own language");
    EXPECT_EQ(texts.secondaryText, "1 country in another language they read"); // Switzerland reads English
    EXPECT_EQ(texts.fallback, 3);
    ASSERT_EQ(texts.gaps.size(), 2u); // French is drafted, so only German and Japanese are left
    EXPECT_EQ(texts.gaps[0].countText, "2 countries");
    // Switzerland is already reached through English and still counts towards the German gap,
    // since that is its own language. Germany is named first although Switzerland comes first in
    // the input.
    EXPECT_EQ(texts.gaps[0].countries, "Germany, Switzerland");
    EXPECT_EQ(texts.gaps[1].countText, "1 country");
    EXPECT_EQ(texts.showAllText(), "");
}

// A listing never read counts nothing: its languages are unknown, not missing.
TEST(ReachTexts, AListingNotReadIsSaidSoAndCountsNothing) {
    const std::vector<Storefront> storefronts = {reachStorefront("US", "United States", "en-US"),
                                                 reachStorefront("FI", "Finland", "fi")};
    // A draft alone must not produce figures: with no listing, `withDrafts` stays empty even
    // though Finnish would match Finland.
    Proposal finnish;
    finnish.locale = "fi";
    const ReachTexts unread = ReachTexts::make(std::nullopt, false, {finnish}, "en-US", storefronts);
    EXPECT_EQ(unread.unreadText,
              "The live listing wasn't read from App Store Connect, so its reach can't be counted yet.");
    EXPECT_EQ(unread.liveText, "");
    EXPECT_EQ(unread.withDrafts, "");
    EXPECT_EQ(unread.fallback, 0);
    EXPECT_TRUE(unread.gaps.empty());
    // The second argument says that a read is under way, which swaps the text for a listing that
    // is absent.
    EXPECT_EQ(ReachTexts::make(std::nullopt, true, {}, "en-US", storefronts).unreadText,
              "Reading App Store Connect…");
    // An empty ASCListing is not the same as std::nullopt: it was read and has no languages, so
    // zero is a real count and gets its text.
    EXPECT_EQ(ReachTexts::make(ASCListing{}, false, {}, "en-US", storefronts).liveText, "0 languages live");
}

TEST(ReachTexts, SevenGapsOfferShowAll) {
    std::vector<Storefront> storefronts;
    // Each store gets a locale of its own, so no two share a gap and seven stores give seven gaps.
    for (int i = 0; i < 7; ++i)
        storefronts.push_back(
            reachStorefront("R" + std::to_string(i), "Land " + std::to_string(i), "l" + std::to_string(i)));
    EXPECT_EQ(ReachTexts::make(ASCListing{}, false, {}, "en-US", storefronts).showAllText(), "Show all 7");
    // Six gaps give no button text, which puts the limit between six and seven.
    storefronts.pop_back();
    EXPECT_EQ(ReachTexts::make(ASCListing{}, false, {}, "en-US", storefronts).showAllText(), "");
}

} // namespace
} // namespace lumo::testing
