// The visibility card's header and funnel: the verdict figure at its bounds, the window line, the
// spike note, the stages and links, and the rate texts.
#include "app/model/visibility/VisibilityHeaderTexts.h"
#include "impact/VisibilityImpact.h"

#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

// The day number is appended to a single leading digit, so days must stay between 1 and 9 for the
// dates to be valid. The windows then run from March 1 and from March 11.
VisibilityImpact headerAnalysis(double before, double after, int64_t days = 7) {
    VisibilityImpact analysis;
    analysis.version = "2.4";
    analysis.days = days;
    for (int64_t day = 1; day <= days; ++day) {
        analysis.beforeDays.push_back("2025-03-0" + std::to_string(day));
        analysis.afterDays.push_back("2025-03-1" + std::to_string(day));
    }
    analysis.before.impressions = before;
    analysis.after.impressions = after;
    return analysis;
}

// A rise of exactly 3% still counts as unchanged and keeps the neutral colour, while 4% either way
// takes the good or bad one. All three cases have the full seven days; with fewer, the figure
// gives way to a notice.
TEST(VisibilityHeaderTexts, VerdictFigureColourFollowsTheThreePercentBand) {
    const struct {
        double after;
        ColorToken color;
    } cases[] = {{103, ColorToken::secondaryText}, {104, ColorToken::goodText}, {96, ColorToken::badText}};
    for (const auto& c : cases) {
        const auto verdict = VisibilityHeaderTexts::verdictOf(headerAnalysis(100, c.after));
        EXPECT_EQ(verdict.figureColor, c.color) << c.after;
        EXPECT_EQ(verdict.lines.front(), "seen in the App Store, a day");
    }
    // Five of seven days are too few for a verdict, but the change so far, 100 to 120, is shown as
    // a second line.
    auto early = VisibilityHeaderTexts::verdictOf(headerAnalysis(100, 120, 5));
    EXPECT_EQ(early.figure, "Too early");
    EXPECT_EQ(early.lines, (std::vector<std::string>{"5 of 7 days reported", "so far ▲ 20% seen"}));
    // From a baseline of 0 there is no percentage to show, so the line with the change so far is
    // dropped and the day count stands alone.
    EXPECT_EQ(VisibilityHeaderTexts::verdictOf(headerAnalysis(0, 120, 5)).lines.size(), 1u);
    // Seen doubles from 3 to 6 here, but numbers this small are not judged.
    EXPECT_EQ(VisibilityHeaderTexts::verdictOf(headerAnalysis(3, 6)).lines,
              (std::vector<std::string>{"too few to judge"}));
}

TEST(VisibilityHeaderTexts, WindowLineAndSpikeNote) {
    VisibilityImpact analysis;
    EXPECT_EQ(VisibilityHeaderTexts::windowLine(analysis), "Waiting for discovery reports");
    // The line names the first and last day of the window, not how many days lie in it, and writes
    // a shared month once.
    analysis.afterDays = {"2025-03-03", "2025-03-09"};
    EXPECT_EQ(VisibilityHeaderTexts::windowLine(analysis), "Reported after release · Mar 3–9");
    // Both days go into one note: the page views add up to 300 + 200 = 500, and each country is
    // named once, in the order of the first day. The usual day quoted is the 0.4, written as under
    // 1, not the 12.5 or the mean of the two.
    analysis.excludedDays = {{"2025-02-20", 300, 0.4, {"DE", "FR"}}, {"2025-02-21", 200, 12.5, {"FR", "DE"}}};
    EXPECT_EQ(
        VisibilityHeaderTexts::spikeNoteOf(analysis),
        "Left out Feb 20–21: 500 page views from outside the App Store (a website or another app, mostly "
        "Germany, France), against a usual day of under 1. A burst like that is a promotion or listing site, "
        "not the update, and counting it would make the update look like a drop.");
}

TEST(FunnelTexts, StagesLinksAndRates) {
    VisibilityImpact analysis = headerAnalysis(0, 40);
    analysis.before.pageViews = 2;
    analysis.after.pageViews = 4;
    // Without download days the downloads stage is left out, and the link leading to it goes too.
    analysis.downloadDays = 0;
    const auto funnel = FunnelTexts::of(analysis);
    ASSERT_EQ(funnel.stages.size(), 2u); // no first downloads to compare
    ASSERT_EQ(funnel.links.size(), 1u);
    // The rate before would be 2 page views over 0 impressions, which doesn't exist, and a link
    // lacking one side takes no tone.
    EXPECT_EQ(funnel.links[0].before, std::nullopt);
    EXPECT_EQ(funnel.links[0].tone(), Tone::none);
    EXPECT_EQ(funnel.stages[0].note, "0 → 0 from search");

    // Small shifts in a rate carry no tone: 10% to 10.5% is neutral, while 10% to 12% is good and
    // 10% to 8.9% is bad.
    const struct {
        double before, after;
        Tone tone;
    } links[] = {{0.10, 0.105, Tone::none}, {0.10, 0.12, Tone::good}, {0.10, 0.089, Tone::bad}};
    for (const auto& c : links)
        EXPECT_EQ((FunnelTexts::Link{"", "", c.before, c.after}.tone()), c.tone) << c.after;

    // From 10% up the rate is a whole percentage, below that it has one decimal. The form is
    // chosen before rounding, so 0.0996 prints as 10.0% while 0.1 prints as 10%. An exact zero is
    // plain 0%, but a tiny share shows as 0.0%.
    const struct {
        std::optional<double> share;
        const char* text;
    } rates[] = {{0.123, "12%"}, {0.0456, "4.6%"},  {0, "0%"},          {0.0996, "10.0%"},
                 {0.1, "10%"},   {0.00049, "0.0%"}, {std::nullopt, "—"}};
    for (const auto& c : rates)
        EXPECT_EQ(FunnelTexts::rateText(c.share), c.text);

    // With no days before the release there are no stages to compare, so the funnel falls back on
    // the analysis's own downloads sentence.
    VisibilityImpact noBaseline;
    noBaseline.afterDays = {"2025-03-03"};
    const auto alone = FunnelTexts::of(noBaseline);
    EXPECT_EQ(alone.caption, "first downloads");
    EXPECT_TRUE(alone.stages.empty());
    EXPECT_EQ(alone.sentence, noBaseline.downloadsSentence());
}

} // namespace
} // namespace lumo::testing
