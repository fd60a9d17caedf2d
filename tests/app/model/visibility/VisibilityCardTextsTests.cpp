// The visibility card's placeholder blocks by report state, the diagnosis at its bounds, and the
// notes on where the numbers come from.
#include "app/model/visibility/VisibilityCardTexts.h"
#include "impact/VisibilityImpact.h"
#include "impact/VisibilityStatus.h"

#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

using PlaceholderKind = VisibilityCardTexts::Block::Kind;

// The cases pin the order of precedence: a status that needs its own block, then an error, then a
// running read, then waiting. The first three rows set loading and an error together with the
// status to show that the status still wins.
TEST(VisibilityCardTexts, PlaceholderBlockFollowsTheReportState) {
    const std::optional<std::string> error = "The network is down.";
    const struct {
        std::optional<VisibilityStatus> status;
        bool loading;
        std::optional<std::string> error;
        bool hasLastRelease;
        PlaceholderKind kind;
        std::string textStart;
    } cases[] = {
        // A status block wins over a running read or an error.
        {VisibilityStatus::notStarted(), true, error, true, PlaceholderKind::request,
         "Lumo can show how many people see Focus"},
        {VisibilityStatus::stopped(), true, error, true, PlaceholderKind::request, "Apple stopped preparing"},
        {VisibilityStatus::waitingForFirstFiles(), true, error, true, PlaceholderKind::preparing,
         "Apple is preparing"},
        {std::nullopt, true, error, true, PlaceholderKind::failure,
         "Couldn't read Apple's App Analytics: The network is down."},
        {VisibilityStatus::ready("2025-03-09"), true, std::nullopt, true, PlaceholderKind::reading,
         "Reading Apple's App Analytics\u2026"},
        {VisibilityStatus::ready("2025-03-09"), false, std::nullopt, false, PlaceholderKind::waiting,
         "Once an update goes live, Lumo compares how many people saw, opened and downloaded Focus before"},
        {std::nullopt, false, std::nullopt, true, PlaceholderKind::waiting,
         "Apple's reports don't reach the day"},
    };
    // The two waiting rows differ in hasLastRelease: without a release the text speaks of an
    // update still to come, with one it says the reports don't reach the day yet.
    for (const auto& c : cases) {
        const auto placeholder = VisibilityCardTexts::placeholder("Focus", c.status, c.loading, c.error,
                                                                  std::nullopt, c.hasLastRelease);
        EXPECT_EQ(placeholder.block.kind, c.kind) << c.textStart;
        // rfind with position 0 can match only at the start, so this is a test for the prefix and
        // leaves the rest of the wording free.
        EXPECT_EQ(placeholder.block.text.rfind(c.textStart, 0), 0u) << placeholder.block.text;
        EXPECT_EQ(placeholder.question, "Are more people finding Focus?");
    }
    // The note is handed through beside the block, here with a status block and neither an error
    // nor a running read.
    const auto noted =
        VisibilityCardTexts::placeholder("Focus", VisibilityStatus::waitingForFirstFiles(), false,
                                         std::nullopt, "Vantor has no numbers yet.", false);
    EXPECT_EQ(noted.note, "Vantor has no numbers yet.");
}

// Builds an analysis that passes the checks made before any figure is compared: a baseline day
// and, by default, a full seven days. Each case then changes just the number it is about.
VisibilityImpact diagnosed(double beforeImpressions, double beforeViews, double afterImpressions,
                           double afterViews, int64_t days = 7) {
    VisibilityImpact analysis;
    analysis.days = days;
    // One date is enough to count as a baseline; diagnosis gives nothing when this list is empty.
    analysis.beforeDays = {"2025-03-01"};
    analysis.before.impressions = beforeImpressions;
    analysis.before.pageViews = beforeViews;
    analysis.after.impressions = afterImpressions;
    analysis.after.pageViews = afterViews;
    return analysis;
}

// The change in impressions picks the branch and page views pick the tone within it. With
// impressions doubled from 100 to 200, 15 page views against 10 are good and 13 are merely okay.
// With impressions down to 80, page views holding at 10 are bad, while 11 are okay. A change of
// exactly 10% either way gives no diagnosis, nor do two days of data or a baseline of zero
// impressions.
TEST(VisibilityCardTexts, DiagnosisBoundsAreAsWritten) {
    const struct {
        VisibilityImpact analysis;
        std::optional<Tone> tone;
        std::string start;
    } cases[] = {
        {diagnosed(100, 10, 200, 15), Tone::good, "More people see the app and at least"},
        {diagnosed(100, 10, 200, 13), Tone::okay, "More people see the app, but"},
        {diagnosed(100, 10, 80, 10), Tone::bad, "Fewer people see the app. Check"},
        {diagnosed(100, 10, 80, 11), Tone::okay, "Fewer people see the app, but"},
        {diagnosed(50, 5, 0, 0), Tone::bad, "Fewer people see the app. Check"},
        {diagnosed(100, 10, 110, 11), std::nullopt, ""}, // exactly +10%
        {diagnosed(100, 10, 90, 9), std::nullopt, ""},   // exactly -10%
        {diagnosed(100, 10, 200, 15, 2), std::nullopt, ""},
        {diagnosed(0, 0, 200, 15), std::nullopt, ""},
    };
    for (const auto& c : cases) {
        const auto result = VisibilityCardTexts::diagnosis(c.analysis);
        // This has to be an assertion that stops the test, because both optionals are dereferenced
        // below once the result is known to be there.
        ASSERT_EQ(result.has_value(), c.tone.has_value()) << c.start;
        // Both sides are empty here, so the case has passed and there is no tone or text to
        // compare.
        if (!result) continue;
        EXPECT_EQ(result->tone, *c.tone) << c.start;
        EXPECT_EQ(result->text.rfind(c.start, 0), 0u) << result->text;
        EXPECT_EQ(result->text.back(), '.');
    }
    // These are the figures of the first case, which gave a good tone, so the cleared baseline is
    // the one reason for the empty result.
    auto noBaseline = diagnosed(100, 10, 200, 15);
    noBaseline.beforeDays.clear();
    EXPECT_FALSE(VisibilityCardTexts::diagnosis(noBaseline));
    // Five days are enough for a diagnosis but short of the full seven, so the text carries a
    // rider, placed before the closing full stop.
    const auto early = VisibilityCardTexts::diagnosis(diagnosed(100, 10, 80, 10, 5));
    ASSERT_TRUE(early);
    EXPECT_TRUE(early->text.ends_with("lost rank (early days).")) << early->text;
}

// The label has one slot with several claimants. A cached time takes it first, then Vantor as the
// source, then the note passed in; with none of these there is no label.
TEST(VisibilityCardTexts, NotesNameOneSourceLabel) {
    VisibilityImpact analysis;
    analysis.reportedThrough = "2025-03-09";
    // The time can't be read, so the sentence leaves it out instead of showing the raw text.
    analysis.source = VisibilityImpact::Source::vantor("not a time");
    // The true flag is what adds the closing sentence about checking for newer days; the later
    // calls pass false and their sources end with the report date.
    auto notes = VisibilityCardTexts::notes(analysis, true, "a note", 0);
    ASSERT_TRUE(notes.label);
    EXPECT_EQ(notes.label->symbol, "arrow.triangle.2.circlepath");
    EXPECT_EQ(notes.label->text,
              "Worked out by Vantor, from the same Apple reports, so Lumo doesn't download them twice.");
    EXPECT_EQ(notes.sources,
              "Impressions and page views from Apple's App Analytics; first downloads from App "
              "Analytics. Discovery reports run through Mar 9. Checking for newer days\u2026");

    // The source is still Vantor at this point, so the clock symbol shows that the cached time
    // outranks it.
    analysis.cachedAt = 1.7e9;
    // This flag changes where the downloads are said to come from, and has no part in choosing the
    // label.
    analysis.downloadsFromSales = true;
    notes = VisibilityCardTexts::notes(analysis, false, "a note", 0);
    EXPECT_EQ(notes.label->symbol, "clock");
    EXPECT_TRUE(notes.sources.ends_with("from the daily sales reports, which count every download. Discovery "
                                        "reports run through Mar 9."))
        << notes.sources;

    // With the cached time gone and Apple as the source, nothing outranks the caller's note any
    // more. Both have to be reset, as either would fill the label.
    analysis.cachedAt.reset();
    analysis.source = VisibilityImpact::Source::apple();
    EXPECT_EQ(VisibilityCardTexts::notes(analysis, false, "a note", 0).label,
              (VisibilityCardTexts::Label{"info.circle", "a note"}));
    EXPECT_FALSE(VisibilityCardTexts::notes(analysis, false, std::nullopt, 0).label);
}

// The time is read with or without fractions of a second; both good values lie about two hours
// before now. A date without a time, other words and a missing value all give no text.
TEST(VisibilityCardTexts, ComputedAtReadsBothTimeForms) {
    const double now = 1'700'000'000; // 2023-11-14T22:13:20Z
    EXPECT_TRUE(VisibilityCardTexts::computedAtText("2023-11-14T20:13:20.250Z", now));
    EXPECT_TRUE(VisibilityCardTexts::computedAtText("2023-11-14T20:13:20Z", now));
    EXPECT_FALSE(VisibilityCardTexts::computedAtText("yesterday", now));
    EXPECT_FALSE(VisibilityCardTexts::computedAtText("2023-11-14", now));
    EXPECT_FALSE(VisibilityCardTexts::computedAtText(std::nullopt, now));
}

} // namespace
} // namespace lumo::testing
