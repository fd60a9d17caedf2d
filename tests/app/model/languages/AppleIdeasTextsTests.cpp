// The Apple ideas card's search word and where an idea can still be tracked.
#include "app/model/languages/AppleIdeasTexts.h"

#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

// Only "us" is closed to the idea: the keyword in "de" belongs to app "b", and the one in "gb" is
// another term.
TEST(AppleIdeasTexts, AnIdeaIsOpenInTheCountriesThatDoNotTrackItYet) {
    std::vector<KeywordStatus> statuses(3);
    statuses[0].keyword.appID = "a";
    statuses[0].keyword.country = "us";
    // The spaces and capitals are deliberate: this must still equal "DOG WALK" and "dog walk", so
    // case and outer spaces can't count.
    statuses[0].keyword.term = " Dog Walk ";
    statuses[1].keyword.appID = "b";
    statuses[1].keyword.country = "de";
    statuses[1].keyword.term = "dog walk";
    statuses[2].keyword.appID = "a";
    statuses[2].keyword.country = "gb";
    statuses[2].keyword.term = "cat";
    const auto tracked = AppleIdeasTexts::trackedTerms(statuses, "a");
    const auto open = AppleIdeasTexts::openCountries({"us", "de", "gb"}, tracked, "DOG WALK");
    EXPECT_EQ(open, (std::vector<std::string>{"de", "gb"})); // another app's keyword tracks nothing here
    // The preferred country is taken when it is open; "us" is not, so the first open one stands
    // in.
    EXPECT_EQ(AppleIdeasTexts::defaultCountry(open, "us"), "de");
    EXPECT_EQ(AppleIdeasTexts::defaultCountry(open, "gb"), "gb");
    EXPECT_TRUE(AppleIdeasTexts::openCountries({"us"}, tracked, "dog walk").empty());

    // A word of nothing but spaces gives no search word, rather than an empty one.
    EXPECT_FALSE(AppleIdeasTexts::searchWord("   "));
    EXPECT_EQ(AppleIdeasTexts::searchWord("  leash "), "leash");
    EXPECT_EQ(AppleIdeasTexts::emptyText("leash"), "Apple has nothing for “leash”. Try another word.");
}

} // namespace
} // namespace lumo::testing
