// The new-language countries against the rest: labels, sums and bar lengths at their bounds.
#include "app/model/visibility/LanguageGroups.h"
#include "impact/VisibilityImpact.h"

#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

using Group = LanguageGroups::Group;

// Each figure is a plain sum over the countries of its group, and both groups are returned even
// when the analysis holds no country.
TEST(LanguageGroups, LabelsCountTheNewLanguageCountries) {
    VisibilityImpact analysis;
    EXPECT_EQ(LanguageGroups::of(analysis),
              (std::vector<Group>{{"0 countries with a new language", 0, 0}, {"Everywhere else", 0, 0}}));
    CountryVisibility added;
    added.newLanguage = true;
    added.before.impressions = 12.5;
    added.after.impressions = 0.3;
    CountryVisibility other;
    other.before.impressions = 4;
    other.after.impressions = 6;
    // The same country stands twice in the rest, so its group sums to 4 + 4 = 8 before and 6 + 6 =
    // 12 after.
    analysis.countries = {added, other, other};
    EXPECT_EQ(LanguageGroups::of(analysis),
              (std::vector<Group>{{"1 country with a new language", 12.5, 0.3}, {"Everywhere else", 8, 12}}));
    analysis.countries.push_back(added);
    EXPECT_EQ(LanguageGroups::of(analysis).front().label, "2 countries with a new language");
}

// A bar is the group's relative change over the largest one, and that divisor is at least 1%.
// Changes of 50% and 10% give 1.0 and 0.2, but 0.4% and 0.2% stay at 0.4 and 0.2. A group rising
// from 0 gets a full bar and is left out of the scale, so the 10% beside it fills its own bar too.
TEST(LanguageGroups, LargerChangeFillsTheBar) {
    const struct {
        Group first;
        Group second;
        double firstFraction;
        double secondFraction;
    } cases[] = {
        {{"a", 100, 150}, {"b", 1000, 1100}, 1.0, 0.2},  {{"a", 200, 100}, {"b", 1000, 1100}, 1.0, 0.2},
        {{"a", 1000, 1004}, {"b", 1000, 998}, 0.4, 0.2}, {{"a", 0, 5}, {"b", 1000, 1100}, 1.0, 1.0},
        {{"a", 0, 0}, {"b", 100, 100}, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        const std::vector<Group> groups{c.first, c.second};
        EXPECT_NEAR(LanguageGroups::barFraction(groups, c.first), c.firstFraction, 1e-9) << c.first.before;
        EXPECT_NEAR(LanguageGroups::barFraction(groups, c.second), c.secondFraction, 1e-9) << c.first.before;
    }
}

} // namespace
} // namespace lumo::testing
