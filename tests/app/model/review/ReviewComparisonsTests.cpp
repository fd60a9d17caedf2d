// The changed countries against everywhere else, and the share of visibility from App Store search.
#include "app/model/review/ReviewComparisons.h"
#include "impact/VisibilityImpact.h"

#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

// Checks how a finished analysis is split into two groups of countries, compared cell by cell, and
// how much of the visibility came from search. The helper builds countries whose figures differ
// only in downloads and the new-language flag, so each test steers the split and the too-few rule
// with those. Groups come either from that flag or ready-made in the analysis, and both paths end
// in the same group type.
CountryVisibility comparedCountry(const char* code, bool newLanguage, double downloadsBefore,
                                  double downloadsAfter) {
    CountryVisibility country;
    country.territory = code;
    country.newLanguage = newLanguage;
    country.before = {100, 60, 10, downloadsBefore};
    country.after = {120, 70, 10.2, downloadsAfter};
    return country;
}

TEST(ReviewComparisons, ElsewhereNeedsAnAnalysisAndTwoGroupsToCompare) {
    EXPECT_EQ(ReviewComparisons::elsewhere(nullptr).sentence,
              "Shows once Apple has reported days since the update.");
    VisibilityImpact analysis;
    analysis.days = 7;
    // Both countries gained a language, so the second group would be empty and a sentence is
    // returned instead of groups.
    analysis.countries = {comparedCountry("DE", true, 1, 1), comparedCountry("FR", true, 1, 1)};
    const std::string noLanguage =
        "This update didn't add a language, so there's no untouched group of countries to compare with.";
    EXPECT_EQ(ReviewComparisons::elsewhere(&analysis).sentence, noLanguage);
    // Clearing the flag on FR leaves one country on each side, which is enough for a split; the
    // sentence then gives way to the groups.
    analysis.countries[1].newLanguage = false;
    const auto split = ReviewComparisons::elsewhere(&analysis);
    EXPECT_EQ(split.sentence, std::nullopt);
    ASSERT_EQ(split.groups.size(), 2u);
    EXPECT_EQ(split.groups[0].name, "1 with a new language");
    EXPECT_EQ(split.groups[1].name, "1 others");
    EXPECT_EQ(split.groups[0].seen, (ReviewComparisons::Pair{100, 120}));
}

TEST(ReviewComparisons, SplitGroupsJudgeDownloadsOverTheWholeWindow) {
    VisibilityImpact analysis;
    analysis.days = 7;
    analysis.countries = {comparedCountry("DE", true, 1.2, 1.5), comparedCountry("FR", false, 0.4, 0.7),
                          comparedCountry("IT", false, 0, 0)};
    const auto groups = ReviewComparisons::groups(analysis);
    // 2.7 a day over 7 days is 18.9: too few, however large the change.
    EXPECT_TRUE(groups[0].fewDownloads);
    // Cells are read by position: 1 is page views, 2 is downloads. With too few downloads the cell
    // keeps its figures in the tooltip but loses its tone.
    const auto downloads = groups[0].cells()[2];
    EXPECT_EQ(downloads.tone, Tone::none);
    EXPECT_EQ(downloads.tooltip, "1.2 → 1.5 a day, too few to judge");
    EXPECT_EQ(groups[1].cells()[2].text, "up from under 1");
    EXPECT_EQ(groups[1].cells()[1].tone, Tone::none); // page views up 2 %
    // A small pair passed with false gets the plain percentage: 0.2 more on 0.4 is 50%.
    EXPECT_EQ(ReviewComparisons::cell({0.4, 0.6}, false).text, "▲ 50%");
    // Without reported days, 1.1 downloads a day can't add up to enough for a judgement.
    analysis.days = 0;
    EXPECT_TRUE(ReviewComparisons::groups(analysis)[1].fewDownloads);
}

TEST(ReviewComparisons, ReadyGroupsArePerDayAndCountMissingDownloadsAsTooFew) {
    VisibilityImpact analysis;
    analysis.days = 0;
    // These groups need no country list. The first has no downloads entry, which must read as
    // missing, not as zero: the cell shows a dash and counts as too few.
    analysis.groups = VisibilityImpact::Groups{3,
                                               {{"impressions", {700, 1400}}, {"pageViews", {70, 70}}},
                                               {{"impressions", {10, 10}}, {"downloads", {30, 40}}}};
    const auto groups = ReviewComparisons::elsewhere(&analysis).groups;
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].name, "3 countries it changed");
    EXPECT_EQ(groups[0].seen, (ReviewComparisons::Pair{700, 1400})); // divided by 1, never by 0
    EXPECT_TRUE(groups[0].fewDownloads);
    EXPECT_EQ(groups[0].cells()[2].text, "—");
    EXPECT_EQ(groups[1].name, "Everywhere else");
    // 30 + 40 downloads are enough even for one day, so the rise of a third gets its tone.
    EXPECT_FALSE(groups[1].fewDownloads);
    EXPECT_EQ(groups[1].cells()[2].tone, Tone::good);
}

TEST(ReviewComparisons, SearchShareRoundsHalvesUpAndCapsAtTheWhole) {
    EXPECT_EQ(ReviewComparisons::searchShare(nullptr), std::nullopt);
    VisibilityImpact analysis;
    // Zero impressions after the update leave nothing to divide by, so there is no share.
    EXPECT_EQ(ReviewComparisons::searchShare(&analysis), std::nullopt);
    analysis.after.impressions = 1000;
    // 595 of 1000 is 59.5%, which rounds to 60 and already gets the sentence about ranks, while
    // 594 stays at 59 and gets the other one. 1500 is capped at 100, so the rest can't turn
    // negative.
    const struct {
        double search;
        const char* sentence;
        const char* other;
    } cases[] = {
        {600, "60% from App Store search, so keyword ranks drive most of it.",
         "Browse, other apps and the web · 40%"},
        {595, "60% from App Store search, so keyword ranks drive most of it.",
         "Browse, other apps and the web · 40%"},
        {594, "59% from App Store search; browse and links matter as much as ranks.",
         "Browse, other apps and the web · 41%"},
        {1500, "100% from App Store search, so keyword ranks drive most of it.",
         "Browse, other apps and the web · 0%"},
        {0, "0% from App Store search; browse and links matter as much as ranks.",
         "Browse, other apps and the web · 100%"},
    };
    for (const auto& c : cases) {
        analysis.after.searchImpressions = c.search;
        const auto share = ReviewComparisons::searchShare(&analysis);
        ASSERT_TRUE(share);
        EXPECT_EQ(share->sentence, c.sentence);
        EXPECT_EQ(share->otherLegend, c.other);
    }
    // The last case left the search impressions at 0, and these two checks rely on that.
    EXPECT_EQ(ReviewComparisons::searchShare(&analysis)->searchLegend, "App Store search · 0%");
    // 90 of 200 earlier impressions is 45%; the legend names the earlier share only once there are
    // earlier impressions.
    analysis.before = {200, 90, 0, 0};
    EXPECT_EQ(ReviewComparisons::searchShare(&analysis)->searchLegend, "App Store search · 0% (was 45%)");
}

} // namespace
} // namespace lumo::testing
