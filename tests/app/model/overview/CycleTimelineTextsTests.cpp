/*
 * Tests how the stage of a release cycle is turned into the current cell of a timeline and the
 * line of detail below it. The builders make a cycle in a given stage and add only what that
 * stage's text needs, such as a live release or a version in review. Time is passed in as a fixed
 * number of seconds, so the texts don't depend on when the tests run. A cycle may be absent
 * altogether, and some stages have no detail, so the result is optional and is checked before its
 * fields are compared where that matters.
 */
#include "app/model/overview/CycleTimelineTexts.h"
#include "app/model/ValueTexts.h"

#include <gtest/gtest.h>

// Its helpers are its own: in a unity batch they meet other files' helpers of the same names.
namespace lumo::cycle_timeline_texts_tests {
namespace {

// Release and check times are given as distances from this moment, in seconds, which keeps past
// and future clear in each case.
constexpr double now = 1'750'000'000;
constexpr double day = 86'400;

// Sets the summary too, since the in-review detail repeats it word for word.
Cycle cycleAt(Cycle::Stage stage) {
    Cycle cycle;
    cycle.stage = stage;
    cycle.summary = "Summary.";
    return cycle;
}

// Week and live day are set separately: the live day stays 20 days back whatever the week.
// `source` decides whether that day is stated plainly or as an estimate.
Cycle settling(int64_t week, const std::string& source, std::optional<double> nextCheck) {
    Cycle cycle = cycleAt(Cycle::Stage::waiting);
    cycle.week = week;
    Release release;
    release.version = "2.1";
    release.liveAt = now - 20 * day;
    release.source = source;
    cycle.lastRelease = release;
    cycle.nextCheck = nextCheck;
    return cycle;
}

// The state is App Store Connect's own word for the version, and the tone and help text are
// derived from it.
Cycle inReview(const std::string& state) {
    Cycle cycle = cycleAt(Cycle::Stage::inReview);
    PendingVersion pending;
    pending.version = "2.2";
    pending.state = state;
    pending.hasBuild = true;
    pending.checkedAt = now;
    cycle.pending = pending;
    return cycle;
}

TEST(CycleTimelineTexts, CurrentCellByStageAndAdjustNeverCurrent) {
    using Stage = Cycle::Stage;
    // No cycle at all, not live and research share cell 0, and the three steps from publishing to
    // review share cell 1. No stage leads to cell 4, so that one can only be to come.
    const std::vector<std::pair<std::optional<Cycle>, size_t>> cases = {
        {std::nullopt, 0},
        {cycleAt(Stage::notLive), 0},
        {cycleAt(Stage::research), 0},
        {cycleAt(Stage::publish), 1},
        {cycleAt(Stage::uploaded), 1},
        {cycleAt(Stage::inReview), 1},
        {cycleAt(Stage::waiting), 2},
        {cycleAt(Stage::compare), 3},
    };
    for (const auto& [cycle, cell] : cases)
        EXPECT_EQ(CycleTimelineTexts::currentCell(cycle), cell)
            << (cycle ? Cycle::rawValue(cycle->stage) : "none");
    using State = CycleTimelineTexts::CellState;
    // A cell's state depends only on its place beside the current one: lower is done, equal is
    // now, higher is to come.
    EXPECT_EQ(CycleTimelineTexts::cellState(2, 3), State::done);
    EXPECT_EQ(CycleTimelineTexts::cellState(3, 3), State::now);
    EXPECT_EQ(CycleTimelineTexts::cellState(4, 3), State::toCome);
    EXPECT_EQ(CycleTimelineTexts::accessibilityValue(State::now), "now");
    EXPECT_EQ(CycleTimelineTexts::accessibilityValue(State::toCome), "");
}

TEST(CycleTimelineTexts, SettlingLineCountsWeeksAndNamesTheLiveDay) {
    const double next = now + 3 * day;
    const auto owner = CycleTimelineTexts::detail(settling(3, "owner", next), now);
    ASSERT_TRUE(owner);
    // Progress is the week's share of four weeks: 3 of 4 gives 75.
    EXPECT_EQ(owner->progress, 75);
    // The expected dates are made with the same `shortDate` as the text, so the test checks the
    // sentence and not how a date is formatted.
    EXPECT_EQ(owner->text, "Week 3 of 4 since 2.1 went live on " + ValueTexts::shortDate(now - 20 * day) +
                               ". Ranks are still moving, so Lumo waits before comparing. Next check " +
                               ValueTexts::shortDate(next) + ".");
    // The source "asc" gives only an approximate live day, hence "about". Without a next check the
    // sentence still ends properly, with "soon" in place of a date.
    const auto estimated = CycleTimelineTexts::detail(settling(2, "asc", std::nullopt), now);
    EXPECT_NE(estimated->text.find("went live about "), std::string::npos) << estimated->text;
    EXPECT_TRUE(estimated->text.ends_with("Next check soon."));
    // Weeks outside 1 to 4 are held to the ends of the bar: week 5 would be 125 and stops at 100,
    // and week 0 gives 0.
    EXPECT_EQ(CycleTimelineTexts::detail(settling(5, "owner", next), now)->progress, 100);
    EXPECT_EQ(CycleTimelineTexts::detail(settling(0, "owner", next), now)->progress, 0);
}

TEST(CycleTimelineTexts, InReviewDotByWhatTheVersionNeeds) {
    // A rejected version is bad, one waiting for the developer to release it is okay, and one
    // merely waiting for Apple gets no tone.
    const std::vector<std::pair<std::string, Tone>> cases = {{"REJECTED", Tone::bad},
                                                             {"PENDING_DEVELOPER_RELEASE", Tone::okay},
                                                             {"WAITING_FOR_REVIEW", Tone::none}};
    for (const auto& [state, tone] : cases) {
        const auto detail = CycleTimelineTexts::detail(inReview(state), now);
        ASSERT_TRUE(detail) << state;
        EXPECT_EQ(detail->kind, CycleTimelineTexts::Detail::Kind::inReview);
        EXPECT_EQ(detail->tone, tone) << state;
        EXPECT_EQ(detail->text, "Summary.");
        EXPECT_TRUE(detail->help.starts_with("App Store Connect: ")) << detail->help;
    }
    // Without a pending version there is no state to explain, so the help is empty, but the detail
    // itself still exists.
    EXPECT_EQ(CycleTimelineTexts::detail(cycleAt(Cycle::Stage::inReview), now)->help, "");
}

TEST(CycleTimelineTexts, NextCheckNotLiveAndNothing) {
    // Waiting without a week or a release can't use the settling text and falls back to the weekly
    // re-check line. A check that is already a minute overdue reads "now" instead of showing a
    // past date.
    Cycle waitingWithoutWeek = cycleAt(Cycle::Stage::waiting);
    waitingWithoutWeek.nextCheck = now - 60;
    EXPECT_EQ(CycleTimelineTexts::detail(waitingWithoutWeek, now)->text,
              "Lumo re-checks every keyword weekly while the app is open. Next check: now.");
    waitingWithoutWeek.nextCheck = now + 2 * day;
    EXPECT_TRUE(CycleTimelineTexts::detail(waitingWithoutWeek, now)
                    ->text.ends_with("Next check: " + ValueTexts::shortDate(now + 2 * day) + "."));
    Cycle notLive = cycleAt(Cycle::Stage::notLive);
    notLive.nextCheck = now + day;
    EXPECT_EQ(CycleTimelineTexts::detail(notLive, now)->kind, CycleTimelineTexts::Detail::Kind::notLive);
    // Three cases without a detail: comparing, waiting with neither a week nor a next check, and
    // no cycle.
    EXPECT_FALSE(CycleTimelineTexts::detail(cycleAt(Cycle::Stage::compare), now));
    EXPECT_FALSE(CycleTimelineTexts::detail(cycleAt(Cycle::Stage::waiting), now));
    EXPECT_FALSE(CycleTimelineTexts::detail(std::nullopt, now));
}

} // namespace
} // namespace lumo::cycle_timeline_texts_tests
