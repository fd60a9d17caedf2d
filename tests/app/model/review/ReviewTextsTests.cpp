// The shared change, number, name and day texts of the review and visibility views, and the verdict
// on a release, as plain functions without a display.
#include "app/model/review/ImpactHeadline.h"
#include "app/model/review/ReviewFilter.h"
#include "app/model/review/ReviewMetric.h"
#include "app/model/review/ReviewTexts.h"
#include "base/NumberText.h"
#include "impact/VisibilityImpact.h"
#include "research/RankImpact.h"
#include "store/Release.h"

#include <cmath>
#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

// Checks the small texts first and then the verdict built on top of them. Tables pin down
// rounding, tones, app names, days and the match between an analysis and a release. The later
// tests build keyword moves and analyses with a few helpers and pass them to the headline, which
// goes from too early, through a missing baseline, to a judgement on downloads with an optional
// comparison between markets. The cases sit close to the limits, where a small change in the rules
// shows.
TEST(ReviewTexts, ChangeLabelTonesFollowTheExactChange) {
    const struct {
        double before, after;
        const char* text;
        Tone tone;
    } cases[] = {
        {100, 103, "▲ 3%", Tone::none},
        {100, 104, "▲ 4%", Tone::good},
        {1000, 1031, "▲ 3%", Tone::good},
        {100, 97, "▼ 3%", Tone::none},
        {100, 96, "▼ 4%", Tone::bad},
        {100, 100.4, "0%", Tone::none},
        {100, 102, "▲ 2%", Tone::none},
        {50, 0, "▼ 100%", Tone::bad},
        {2, 500, "▲ 24900%", Tone::good},
        {0, 0.2, "up from 0", Tone::good},
        {0, 0, "—", Tone::none},
        {0, -3, "—", Tone::none},
        {-5, 10, "up from 0", Tone::good},
        {std::nan(""), 4, "up from 0", Tone::good},
        {std::nan(""), 0, "—", Tone::none},
    };
    for (const auto& c : cases) {
        // Names the pair in a failure, since the cases share one loop.
        SCOPED_TRACE(NumberText::decimal(c.before) + " → " + NumberText::decimal(c.after));
        EXPECT_EQ(ReviewTexts::changeLabel(c.before, c.after), (ReviewTexts::ChangeLabel{c.text, c.tone}));
    }
}

TEST(ReviewTexts, PerDayAndWholeNumbersAtTheirBounds) {
    const struct {
        double value;
        const char* perDay;
        const char* whole;
    } cases[] = {
        {0, "0", "0"},        {0.04, "<0.1", "0"}, {0.05, "0.1", "0"},          {0.4, "0.4", "0"},
        {2.0, "2", "2"},      {2.04, "2", "2"},    {2.34, "2.3", "2"},          {2.5, "2.5", "3"},
        {9.96, "10", "10"},   {10, "10", "10"},    {10.5, "11", "11"},          {1234.4, "1234", "1234"},
        {-2.5, "-2.5", "-3"}, {-0.04, "-0", "0"},  {1e6, "1000000", "1000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ReviewTexts::perDayText(c.value), c.perDay);
        EXPECT_EQ(ReviewTexts::wholeNumberText(c.value), c.whole);
    }
    // Values outside a 64-bit integer never overflow into nonsense.
    EXPECT_EQ(ReviewTexts::wholeNumberText(std::nan("")), "0");
    // Large values take the whole-number path, so both functions must agree on infinity; its exact
    // digits are left open here.
    EXPECT_EQ(ReviewTexts::perDayText(INFINITY), ReviewTexts::wholeNumberText(INFINITY));
    EXPECT_EQ(ReviewTexts::wholeNumberText(-INFINITY).front(), '-');
}

TEST(ReviewTexts, ShortAppNameCutsAtTheFirstColonOnly) {
    const struct {
        const char* name;
        const char* shortName;
    } cases[] = {
        {"Focus Timer: Deep Work", "Focus Timer"},
        {"Focus Timer", "Focus Timer"},
        {"  Focus\t: a: b", "Focus"},
        {":Lead: Rest", "Lead"},
        {":::", ":::"},
        {"", ""},
        {"   : rest", ""},
        {"\u00A0Focus Timer\u00A0: Deep Work", "Focus Timer"},
        {"\u3000\u00A0: rest", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReviewTexts::shortAppName(c.name), c.shortName) << c.name;
}

TEST(ReviewTexts, CountryNamesAndDays) {
    // Three-letter and lower-case codes are accepted. An unknown code comes back in capitals, so
    // there is still something to show.
    EXPECT_EQ(ReviewTexts::countryDisplayName("DEU"), "Germany");
    EXPECT_EQ(ReviewTexts::countryDisplayName("fr"), "France");
    EXPECT_EQ(ReviewTexts::countryDisplayName("qq9"), "QQ9");

    const struct {
        std::vector<std::string> days;
        const char* text;
    } ranges[] = {
        {{"2024-03-05", "2024-03-08", "2024-03-12"}, "Mar 5–12"},
        {{"2024-03-28", "2024-04-03"}, "Mar 28–Apr 3"},
        {{"2024-12-30", "2025-01-02"}, "Dec 30–Jan 2"},
        {{"2025-01-02", "2023-12-30"}, "Jan 2, 2025–Dec 30, 2023"},
        {{"2024-03-05"}, "Mar 5"},
        {{"2024-03-05", "2024-03-05"}, "Mar 5"},
        {{}, ""},
        // Taken as given, never sorted; a text that is no day is shown as it is, never guessed.
        {{"2024-03-12", "2024-03-05"}, "Mar 12–5"},
        {{"2024-03-05", "2024-03-xx"}, "Mar 5–2024-03-xx"},
        {{"2024/03/05", "2024-03-06"}, "2024/03/05–Mar 6"},
    };
    for (const auto& range : ranges)
        EXPECT_EQ(ReviewTexts::dayRangeText(range.days), range.text);
    // The last one has the right shape but no such month, so checking the pattern alone would not
    // be enough.
    for (const char* notADay : {"", "2024/03/05", "2024-13-01"})
        EXPECT_EQ(ReviewTexts::shortDayText(notADay), notADay);
}

TEST(ReviewTexts, AnalysisMatchesItsReleaseOrTheOneMeasuredWithIt) {
    Release release;
    release.version = "2.4";
    std::optional<VisibilityImpact> analysis;
    // The result points into the optional that was passed in, with null for no match. It must not
    // be used after that optional is reset or destroyed.
    EXPECT_EQ(ReviewTexts::matchingVisibility(analysis, release), nullptr);
    analysis.emplace();
    analysis->version = "2.3";
    EXPECT_EQ(ReviewTexts::matchingVisibility(analysis, release), nullptr);
    // The analysis keeps its own version 2.3; the match comes from the release it was combined
    // with.
    analysis->combinedWith = VisibilityImpact::CombinedRelease{"2.4", "2024-03-01"};
    EXPECT_EQ(ReviewTexts::matchingVisibility(analysis, release), &*analysis);
    analysis->combinedWith.reset();
    analysis->version = "2.4";
    EXPECT_EQ(ReviewTexts::matchingVisibility(analysis, release), &*analysis);
    // Versions are compared as text, so 2.4.0 is a different release from 2.4.
    release.version = "2.4.0";
    EXPECT_EQ(ReviewTexts::matchingVisibility(analysis, release), nullptr);
}

TEST(ReviewTexts, MetricsAndFiltersRoundTripTheirRawValues) {
    // Walking the full lists means a metric or filter added there without a matching raw value
    // fails here.
    for (const ReviewMetric metric : allReviewMetrics)
        EXPECT_EQ(reviewMetricFromRawValue(reviewMetricRawValue(metric)), metric);
    for (const ReviewFilter filter : allReviewFilters)
        EXPECT_EQ(reviewFilterFromRawValue(reviewFilterRawValue(filter)), filter);
    EXPECT_EQ(reviewMetricLabel(ReviewMetric::opened), "Page opened");
    // Text that is no raw value gives nothing back instead of falling back to some metric.
    EXPECT_EQ(reviewMetricFromRawValue("Seen"), std::nullopt);
}

// Leaves the keyword and its term unset, as the headline tests only count directions.
RankImpact::Move move(std::optional<int64_t> before, std::optional<int64_t> after) {
    RankImpact::Move m;
    m.before = before;
    m.after = after;
    return m;
}

RankImpact ranksOf(std::vector<RankImpact::Move> moves) {
    RankImpact ranks;
    ranks.moves = std::move(moves);
    return ranks;
}

// Sets the day count and both day lists together, because the headline looks at more than the
// count: a test below empties one list to remove the baseline.
VisibilityImpact analysisOf(int64_t days) {
    VisibilityImpact analysis;
    analysis.version = "2.4";
    analysis.days = days;
    for (int64_t day = 0; day < days; ++day) {
        analysis.beforeDays.push_back("2024-02-0" + std::to_string(day + 1));
        analysis.afterDays.push_back("2024-03-0" + std::to_string(day + 1));
    }
    return analysis;
}

TEST(ImpactHeadline, TooEarlyCountsDaysAndSaysHowRanksMovedSoFar) {
    const RankImpact none;
    // Four count as higher: 20 → 10, 30 → 5, 40 → 20 and the keyword that entered at 50. Two count
    // as lower: 5 → 15 and the one that dropped out from 8.
    const RankImpact mixed = ranksOf({move(20, 10), move(30, 5), move(40, 20), move(std::nullopt, 50),
                                      move(5, 15), move(8, std::nullopt)});
    // A keyword without a rank on either side is neither higher nor lower, yet it is tracked, so
    // it gets a sentence of its own.
    const RankImpact unranked = ranksOf({move(std::nullopt, std::nullopt)});
    const RankImpact oneUp = ranksOf({move(9, 3), move(4, 8), move(1, 20)});
    const VisibilityImpact zero = analysisOf(0), six = analysisOf(6), three = analysisOf(3);
    // No analysis and one with zero days read the same. Otherwise the days left are 7 less those
    // reported, so 6 gives "1 more day" and 3 gives "4 more days". Without any moves the part
    // about ranks is left out.
    const struct {
        const VisibilityImpact* analysis;
        const RankImpact* ranks;
        const char* sentence;
    } cases[] = {
        {nullptr, &none, "Apple hasn't reported a full day since 2.4 went live."},
        {&zero, &none, "Apple hasn't reported a full day since 2.4 went live."},
        {nullptr, &mixed,
         "Apple hasn't reported a full day since 2.4 went live. So far 4 keywords rank higher, 2 lower."},
        {&six, &none, "6 of 7 days reported. Lumo gives a verdict in about 1 more day."},
        {&three, &oneUp,
         "3 of 7 days reported. Lumo gives a verdict in about 4 more days. So far 1 keyword rank higher, 2 "
         "lower."},
        {&three, &unranked,
         "3 of 7 days reported. Lumo gives a verdict in about 4 more days. So far none of 1 keywords reach "
         "the top 200 yet."},
    };
    for (const auto& c : cases) {
        const auto headline = ImpactHeadline::of(c.analysis, *c.ranks, "2.4", "Focus");
        EXPECT_EQ(headline, (ImpactHeadline{Tone::none, "Too early", c.sentence, std::nullopt}));
    }
}

TEST(ImpactHeadline, MissingBaselineUsesTheAnalysisOwnWords) {
    VisibilityImpact analysis = analysisOf(10);
    // Ten days are past the too-early stage, so the empty list before the update is what leads to
    // this headline.
    analysis.beforeDays.clear();
    const RankImpact ranks = ranksOf({move(20, 10)});
    const auto headline = ImpactHeadline::of(&analysis, ranks, "2.4", "Focus");
    EXPECT_EQ(headline.tone, Tone::none);
    EXPECT_EQ(headline.tag, "Discovery baseline missing");
    EXPECT_EQ(headline.sentence, analysis.summary("Focus"));
    EXPECT_EQ(headline.detail, analysis.downloadsSentence());
    // There is a keyword move in the input, but with no baseline the ranks must stay out of the
    // sentence.
    EXPECT_EQ(headline.sentence.find("keyword"), std::string::npos);
}

TEST(ImpactHeadline, DownloadsToneNeedsAFullWindowAndEnoughDownloads) {
    const struct {
        double before, after;
        std::optional<int64_t> downloadDays;
        Tone tone;
    } cases[] = {
        {20, 30, std::nullopt, Tone::good},
        {30, 20, std::nullopt, Tone::bad},
        {20, 30, 5, Tone::none},
        {9.0 / 7, 10.0 / 7, std::nullopt, Tone::none}, // 19 downloads in all
        {10.0 / 7, 10.0 / 7, std::nullopt, Tone::none},
    };
    const RankImpact ranks = ranksOf({move(20, 10), move(5, 9)});
    for (const auto& c : cases) {
        VisibilityImpact analysis = analysisOf(7);
        analysis.before.firstDownloads = c.before;
        analysis.after.firstDownloads = c.after;
        analysis.downloadDays = c.downloadDays;
        const auto headline = ImpactHeadline::of(&analysis, ranks, "2.4", "Focus");
        EXPECT_EQ(headline.tone, c.tone) << c.before << " → " << c.after;
        // The wording is taken from the analysis itself, so this test checks how the headline is
        // put together and not the phrases.
        EXPECT_EQ(headline.tag, analysis.downloadsHeadline());
        EXPECT_EQ(headline.sentence, analysis.downloadsSentence() +
                                         " Across comparable searches, 1 keyword rank higher, 1 lower.");
    }
}

TEST(ImpactHeadline, ComparesTheChangedCountriesWithEverywhereElse) {
    const std::string same = "Countries the update didn't change moved the same way";
    const struct {
        double changed, elsewhere;
        const char* detail;
    } cases[] = {
        {0.05, 0.30,
         "Countries the update didn't change moved the same way (▲ 30% seen vs ▲ 5% in the 4 it "
         "changed), so the change in visibility was shared across markets."},
        {0.30, 0.05,
         "The 4 countries the update changed did better than everywhere else (▲ 30% seen vs ▲ 5%)."},
        {-0.05, -0.30,
         "Countries the update didn't change moved the same way (▼ 30% seen vs ▼ 5% in the 4 it "
         "changed), so the change in visibility was shared across markets."},
        {-0.30, -0.05,
         "The 4 countries the update changed did worse than everywhere else (▼ 30% seen vs ▼ 5%)."},
        {0.02, -0.05, nullptr},
        {0, -0.2, "The 4 countries the update changed did better than everywhere else (0% seen vs ▼ 20%)."},
    };
    for (const auto& c : cases) {
        VisibilityImpact analysis = analysisOf(7);
        // Both sides start at 100, so each rate in the table turns directly into the percentage in
        // the text.
        analysis.groups = VisibilityImpact::Groups{4,
                                                   {{"impressions", {100, 100 * (1 + c.changed)}}},
                                                   {{"impressions", {100, 100 * (1 + c.elsewhere)}}}};
        const auto detail = ImpactHeadline::of(&analysis, RankImpact{}, "2.4", "Focus").detail;
        // The expected text is wrapped in a string so that the characters are compared, and null
        // stands for no detail at all.
        if (c.detail)
            EXPECT_EQ(detail, std::optional<std::string>(c.detail));
        else
            EXPECT_EQ(detail, std::nullopt) << *detail;
    }

    // Without the service's groups, the countries with a new language are the changed ones.
    VisibilityImpact analysis = analysisOf(7);
    // The three flagged countries each double from 10 to 20, giving 100%, against an unchanged
    // USA. The 3 in the sentence is counted from the flags, as no group size is supplied.
    for (const auto& [territory, fresh, before, after] :
         std::vector<std::tuple<const char*, bool, double, double>>{
             {"DEU", true, 10, 20}, {"FRA", true, 10, 20}, {"ITA", true, 10, 20}, {"USA", false, 100, 100}}) {
        CountryVisibility country;
        country.territory = territory;
        country.newLanguage = fresh;
        country.before.impressions = before;
        country.after.impressions = after;
        analysis.countries.push_back(country);
    }
    EXPECT_EQ(ImpactHeadline::of(&analysis, RankImpact{}, "2.4", "Focus").detail,
              "The 3 countries the update changed did better than everywhere else (▲ 100% seen vs 0%).");
}

} // namespace
} // namespace lumo::testing
