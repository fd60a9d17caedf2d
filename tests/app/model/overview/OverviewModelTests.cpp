/*
 * Checks the overview screen's logic without drawing it: which keywords are listed as moving or
 * ranking best, what the titles, pills and tiles say, and how ranks are coloured and grouped. The
 * keyword cases share one builder that takes ranks newest first, and the tested code derives
 * latest rank, movement and popularity from those checks. The stage cases start from a bare Cycle
 * and add only the field that should change the answer. Times are passed in as a fixed now, so
 * results do not depend on the day the tests run.
 */
#include "app/model/allapps/AllAppsTable.h"
#include "app/model/overview/MoverRowTexts.h"
#include "app/model/overview/OverviewLists.h"
#include "app/model/overview/OverviewTexts.h"
#include "app/model/PlaceNames.h"
#include "app/model/overview/RankBandCounts.h"
#include "impact/VisibilityImpact.h"
#include "pricing/ReleaseImpact.h"
#include "store/TrackedApp.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

// Ranks newest first; none is a check that found no rank.
KeywordStatus status(const std::string& term, std::vector<std::optional<int64_t>> ranks,
                     int64_t popularity = 0, std::optional<int64_t> apple = {}) {
    // The country is fixed because the keyword cases here differ only in term, ranks and
    // popularity.
    KeywordStatus status;
    status.keyword.country = "us";
    status.keyword.term = term;
    // An empty list leaves the keyword without checks, which is different from a list holding one
    // empty rank: the first was not checked yet, the second was checked and not found.
    for (const auto& rank : ranks) {
        KeywordCheck check;
        check.rank = rank;
        check.popularity = popularity;
        status.recent.push_back(check);
    }
    // Without an Apple figure the whole entry stays unset, so the popularity of the check is what
    // remains to be used.
    if (apple) {
        AdsPopularity figure;
        figure.popularity = apple;
        status.apple = figure;
    }
    return status;
}

// The lists hold pointers, so comparing them directly would compare addresses. Copying the terms
// out compares content and order.
std::vector<std::string> terms(const OverviewLists::Statuses& list) {
    std::vector<std::string> out;
    for (const KeywordStatus* status : list)
        out.push_back(status->keyword.term);
    return out;
}

Cycle cycleAt(Cycle::Stage stage) {
    Cycle cycle;
    cycle.stage = stage;
    return cycle;
}

// In review the stage alone does not say who has to act, so the title and the connect row also
// depend on this state.
Cycle inReview(const std::string& state) {
    Cycle cycle = cycleAt(Cycle::Stage::inReview);
    PendingVersion pending;
    pending.state = state;
    cycle.pending = pending;
    return cycle;
}

TEST(OverviewLists, SplitsStatusesByCheckRankAndMovement) {
    // The first number is the newest, so {8, 12} is a climb from 12 to 8. Entering the results
    // counts as a rise and dropping out as a fall. A single check gives no movement, and neither
    // does an unchanged rank.
    const std::vector<KeywordStatus> statuses = {
        status("unchecked", {}),
        status("first", {3}),
        status("up", {8, 12}),
        status("down", {20, 11}),
        status("entered", {40, std::nullopt}),
        status("dropped", {std::nullopt, 30}),
        status("same", {10, 10}),
    };
    const OverviewLists lists(statuses);
    // Only the keyword without checks is left out; the dropped one counts, because a check that
    // finds no rank is still a check.
    EXPECT_EQ(terms(lists.withCheck).size(), 6u);
    // Only the newest rank decides: down was at 11 and is now at 20, so neither end qualifies,
    // while first gets in on a single check.
    EXPECT_EQ(terms(lists.inTop10), (std::vector<std::string>{"first", "up", "same"}));
    EXPECT_EQ(terms(lists.risers), (std::vector<std::string>{"up", "entered"}));
    EXPECT_EQ(terms(lists.fallers), (std::vector<std::string>{"down", "dropped"}));
}

TEST(OverviewLists, MovesBiggestFirstStableAndCutToSix) {
    // Entered and dropped count as 50: risers stay ahead of fallers at equal size.
    const std::vector<KeywordStatus> four = {status("A", {5, 8}), status("B", {40, std::nullopt}),
                                             status("C", {10, 8}), status("D", {std::nullopt, 4}),
                                             status("E", {1, 2})};
    // The sizes are 50 for B and D, then 3, 2 and 1. B comes before D because a riser wins a tie.
    EXPECT_EQ(terms(OverviewLists(four).moves()), (std::vector<std::string>{"B", "D", "A", "C", "E"}));

    const std::vector<KeywordStatus> big = {status("far", {1, 70}), status("in", {9, std::nullopt})};
    EXPECT_EQ(terms(OverviewLists(big).moves()), (std::vector<std::string>{"far", "in"}));

    std::vector<KeywordStatus> seven;
    // Keyword number i climbs i places, from 1 + i to 1, so the expected order is simply the
    // reverse and the smallest move, m1, is the one cut.
    for (int64_t i = 1; i <= 7; ++i)
        seven.push_back(status("m" + std::to_string(i), {1, 1 + i}));
    EXPECT_EQ(terms(OverviewLists(seven).moves()),
              (std::vector<std::string>{"m7", "m6", "m5", "m4", "m3", "m2"}));
    // Exactly six moves pass through without losing one.
    seven.pop_back();
    EXPECT_EQ(OverviewLists(seven).moves().size(), 6u);
}

TEST(OverviewLists, BestRanksByRankThenPopularity) {
    const std::vector<KeywordStatus> statuses = {
        status("four-30", {4}, 30),
        status("one", {1}, 5),
        status("four-55", {4}, 55),
        status("low", {120}, 90),
        status("unranked", {std::nullopt}, 99),
        // Apple's figure outranks the check's popularity; without a figure the check's counts.
        status("four-apple", {4}, 10, 60),
        status("four-noapple", {4}, 40, std::nullopt),
    };
    // Rank comes first, so one leads in spite of its popularity of 5. The four keywords at rank 4
    // are ordered by 60, 55, 40 and 30. The unranked keyword is left out although its popularity
    // is the highest.
    EXPECT_EQ(terms(OverviewLists(statuses).bestRanks()),
              (std::vector<std::string>{"one", "four-apple", "four-55", "four-noapple", "four-30", "low"}));
}

TEST(OverviewLists, Top10DeltaNeedsTwoPoints) {
    using Point = TrendPoint;
    EXPECT_EQ(OverviewLists::top10Delta({}), std::nullopt);
    EXPECT_EQ(OverviewLists::top10Delta({Point{.top10 = 4}}), std::nullopt);
    // The points run oldest first and only the last two count: 6 - 4 = 2. Measured from the first
    // point it would have been -3.
    EXPECT_EQ(OverviewLists::top10Delta({Point{.top10 = 9}, Point{.top10 = 4}, Point{.top10 = 6}}), 2);
}

TEST(OverviewTexts, TitleByStage) {
    // This cycle is in the same stage as the plain research case; having a last release is what
    // changes the title.
    Cycle released = cycleAt(Cycle::Stage::research);
    Release release;
    release.version = "2.0";
    released.lastRelease = release;
    // An absent cycle reads like research without a release. For a version in review, ACCEPTED
    // leaves the wait with Apple, while the other two states ask for the owner.
    const std::vector<std::pair<std::optional<Cycle>, std::string>> cases = {
        {std::nullopt, "Where you stand"},
        {cycleAt(Cycle::Stage::notLive), "Getting ready"},
        {cycleAt(Cycle::Stage::research), "Where you stand"},
        {released, "Since your last update"},
        {cycleAt(Cycle::Stage::publish), "Ready to publish"},
        {cycleAt(Cycle::Stage::uploaded), "Waiting to go live"},
        {inReview("WAITING_FOR_EXPORT_COMPLIANCE"), "Apple needs you"},
        {inReview("REJECTED"), "Apple needs you"},
        {inReview("ACCEPTED"), "Waiting for Apple"},
        {cycleAt(Cycle::Stage::waiting), "Waiting for ranks to settle"},
        {cycleAt(Cycle::Stage::compare), "Time to compare"},
    };
    for (const auto& [cycle, title] : cases)
        EXPECT_EQ(OverviewTexts::title(cycle), title);
}

TEST(OverviewTexts, ConnectRowOnlyWhenTheOwnerMustAct) {
    // Having no row is a separate answer from a neutral tone: no cycle, or a state where Apple has
    // the next move, gives nothing to show. A contract to settle is milder than a rejection.
    EXPECT_EQ(OverviewTexts::connectRowTone(std::nullopt), std::nullopt);
    EXPECT_EQ(OverviewTexts::connectRowTone(inReview("ACCEPTED")), std::nullopt);
    EXPECT_EQ(OverviewTexts::connectRowTone(inReview("PENDING_CONTRACT")), Tone::okay);
    EXPECT_EQ(OverviewTexts::connectRowTone(inReview("METADATA_REJECTED")), Tone::bad);

    TrackedApp app;
    // The slashes and the question mark are escaped so that the id stays a single path segment.
    // Escaping leaves dots as they are, so an id of just two dots would still mean the parent
    // folder in a URL; it therefore gets no link.
    app.ascID = "123/../x?y";
    EXPECT_EQ(AllAppsTable::connectURL(app),
              "https://appstoreconnect.apple.com/apps/123%2F..%2Fx%3Fy/distribution");
    app.ascID = "..";
    EXPECT_EQ(AllAppsTable::connectURL(app), std::nullopt);
}

TEST(OverviewTexts, CheckedPillAndCheckNow) {
    // This fixed time falls in the middle of June, so going back 5 days stays within the year and
    // going back 200 days crosses into the one before.
    const double now = 1'750'000'000;
    Cycle cycle = cycleAt(Cycle::Stage::research);
    // Without any check there is no pill, rather than one that says never.
    EXPECT_EQ(OverviewTexts::checkedPill(cycle, now), std::nullopt);
    cycle.lastCheck = now - 60;
    EXPECT_EQ(OverviewTexts::checkedPill(cycle, now), (OverviewTexts::PillText{"Checked today", Tone::good}));
    // A date of this year reads as month and day; one of another year carries its year.
    cycle.lastCheck = now - 5 * 86'400;
    EXPECT_EQ(OverviewTexts::checkedPill(cycle, now),
              (OverviewTexts::PillText{"Checked Jun 10", Tone::none}));
    cycle.lastCheck = now - 200 * 86'400;
    EXPECT_EQ(OverviewTexts::checkedPill(cycle, now),
              (OverviewTexts::PillText{"Checked Nov 27, 2024", Tone::none}));

    TrackedApp app;
    EXPECT_FALSE(OverviewTexts::canCheckNow(app, false, true)); // no App Store id
    app.storeID = 42;
    // With the id set, the second argument has to be false and the third true; the next two lines
    // flip one at a time to show that either blocks the check.
    EXPECT_TRUE(OverviewTexts::canCheckNow(app, false, true));
    EXPECT_FALSE(OverviewTexts::canCheckNow(app, true, true));
    EXPECT_FALSE(OverviewTexts::canCheckNow(app, false, false));
}

TEST(OverviewTexts, NextCheckAndTrackedLabel) {
    const double now = 1'750'000'000;
    Cycle cycle = cycleAt(Cycle::Stage::waiting);
    // A missing cycle and a cycle without a planned check share the same vague wording.
    EXPECT_EQ(OverviewTexts::nextCheckWhen(std::nullopt, now), "next week");
    EXPECT_EQ(OverviewTexts::nextCheckWhen(cycle, now), "next week");
    // A check due exactly now already reads as soon, so the limit includes the present moment.
    cycle.nextCheck = now;
    EXPECT_EQ(OverviewTexts::nextCheckWhen(cycle, now), "soon");
    cycle.nextCheck = now + 3 * 86'400;
    // A find that may only match at position 0 tests the start of the text, which leaves the
    // wording of the date itself open.
    EXPECT_EQ(OverviewTexts::nextCheckWhen(cycle, now).rfind("on ", 0), 0u);
    // The sentence ends with the phrase from nextCheckWhen, so that phrase has to read well after
    // "again".
    EXPECT_EQ(OverviewTexts::noRanksText(std::nullopt, now),
              "None of your keywords are in the top 200 results yet. Lumo checks again next week.");

    EXPECT_EQ(OverviewTexts::trackedLabel(1), "keywords tracked in 1 country");
    EXPECT_EQ(OverviewTexts::trackedLabel(2), "keywords tracked in 2 countries");
}

TEST(OverviewTexts, VisibilityTile) {
    auto visibility = [](double before, double after, int64_t days) {
        VisibilityImpact impact;
        impact.version = "2.1";
        impact.days = days;
        impact.before.impressions = before;
        impact.after.impressions = after;
        return std::optional<VisibilityImpact>(impact);
    };
    EXPECT_EQ(OverviewTexts::visibilityStat(std::nullopt), std::nullopt);
    // Nothing seen before means there is no base for a percentage, so the tile is dropped as it is
    // for a missing impact.
    EXPECT_EQ(OverviewTexts::visibilityStat(visibility(0, 50, 10)), std::nullopt);

    // 800 to 900 is 12.5%, shown as 13%. After only 3 days the figure moves into the label and the
    // tone stays neutral, so an early swing is not presented as a result.
    const auto early = OverviewTexts::visibilityStat(visibility(800, 900, 3));
    ASSERT_TRUE(early);
    EXPECT_EQ(early->value, "Too early");
    EXPECT_EQ(early->label, "seen in the App Store since 2.1, per day (so far ▲ 13%)");
    EXPECT_EQ(early->tone, Tone::none);

    // The base is 100, so each after value reads directly as a percentage. A change of 2% still
    // shows its arrow but gets no colour.
    const struct {
        double after;
        std::string value;
        Tone tone;
    } settled[] = {{102, "▲ 2%", Tone::none}, {80, "▼ 20%", Tone::bad}, {150, "▲ 50%", Tone::good}};
    for (const auto& c : settled) {
        const auto stat = OverviewTexts::visibilityStat(visibility(100, c.after, 10));
        ASSERT_TRUE(stat);
        EXPECT_EQ(stat->value, c.value);
        EXPECT_EQ(stat->tone, c.tone) << c.value;
        EXPECT_EQ(stat->label, "seen in the App Store since 2.1, per day");
    }
}

TEST(OverviewTexts, DownloadsTileAndPrompt) {
    ReleaseImpact impact;
    impact.version = "3.0";
    impact.days = 14;
    // With no countries the total before is 0, so there is nothing to compare against and no tile.
    EXPECT_EQ(OverviewTexts::downloadsStat(impact), std::nullopt); // nothing before
    CountryImpact us;
    us.country = "US";
    us.downloadsBefore = 40;
    us.downloadsAfter = 50;
    impact.countries = {us};
    const auto stat = OverviewTexts::downloadsStat(impact);
    ASSERT_TRUE(stat);
    // (50 - 40) / 40 = 25%.
    EXPECT_EQ(stat->value, "▲ 25%");
    EXPECT_EQ(stat->label, "downloads since 3.0, 14 days before vs after");

    TrackedApp app;
    app.name = "Snap";
    // The storefront codes become English country names in the prompt and keep the order given
    // here.
    app.countries = {"us", "de"};
    EXPECT_EQ(
        OverviewTexts::agentPrompt(app),
        "Use Vantor Lumo to research App Store keywords for Snap in United States, Germany. Find the words "
        "people actually search in each country, with English meanings, and track the best ones.");
}

TEST(MoverRowTexts, SecondLineAndColours) {
    TrackedKeyword keyword;
    keyword.country = "de";
    keyword.term = "photo editor";
    keyword.meaning = "Photo editor app"; // repeats the term: the language instead
    // The language is kept as a value and not spelled out, so the later check without a meaning
    // can show that both paths give the same text.
    const std::string german = MoverRowTexts::secondLine(keyword);
    EXPECT_NE(german, "Photo editor app");
    keyword.meaning = "picture editing";
    EXPECT_EQ(MoverRowTexts::secondLine(keyword), "picture editing");
    keyword.meaning.reset();
    EXPECT_EQ(MoverRowTexts::secondLine(keyword), german);
    keyword.country = "zz"; // no such storefront: the language of en-US
    EXPECT_EQ(MoverRowTexts::secondLine(keyword), PlaceNames::languageName("en-US"));

    // A dash means checked without a rank, an ellipsis means no such check. Movement and rank are
    // coloured on their own: 5 → 12 is a bad move to a rank that is still okay. One place is too
    // small a move to colour, but entering or dropping out is coloured. Ranks up to 10 are good,
    // up to 50 okay, and beyond that or without a rank bad.
    const struct {
        std::vector<std::optional<int64_t>> ranks;
        std::string line;
        ColorToken move;
        ColorToken rank;
    } cases[] = {
        {{8, 9}, "#9 → #8", ColorToken::secondaryText, ColorToken::goodText},
        {{5, 12}, "#12 → #5", ColorToken::goodText, ColorToken::goodText},
        {{12, 5}, "#5 → #12", ColorToken::badText, ColorToken::okayText},
        {{40, std::nullopt}, "— → #40", ColorToken::goodText, ColorToken::okayText},
        {{std::nullopt, 30}, "#30 → —", ColorToken::badText, ColorToken::badText},
        {{3}, "… → #3", ColorToken::secondaryText, ColorToken::goodText},
        {{}, "… → …", ColorToken::secondaryText, ColorToken::badText},
        {{51}, "… → #51", ColorToken::secondaryText, ColorToken::badText},
        {{50}, "… → #50", ColorToken::secondaryText, ColorToken::okayText},
    };
    for (const auto& c : cases) {
        const KeywordStatus row = status("t", c.ranks);
        EXPECT_EQ(MoverRowTexts::moveLine(row), c.line);
        EXPECT_EQ(MoverRowTexts::moveColor(row.movement()), c.move) << c.line;
        EXPECT_EQ(MoverRowTexts::rankColor(row.latest()), c.rank) << c.line;
    }
    // No check and no Apple figure gives 0 and not an empty tip. In the next line Apple's 70 is
    // used in place of the check's 30.
    EXPECT_EQ(MoverRowTexts::popularityTip(status("t", {})), "Popularity 0");
    EXPECT_EQ(MoverRowTexts::popularityTip(status("t", {4}, 30, 70)), "Popularity 70");
}

TEST(RankBandCounts, BandEdgesAndUncheckedKeywords) {
    // The ranks sit on both sides of each band edge: 3 and 4, 10 and 11, 50 and 51. The last two
    // keywords keep not found apart from not checked yet.
    const std::vector<KeywordStatus> statuses = {
        status("a", {3}),  status("b", {4}),  status("c", {10}),           status("d", {11}),
        status("e", {50}), status("f", {51}), status("g", {std::nullopt}), status("h", {})};
    const RankBandCounts counts(statuses);
    // Label and count are compared as pairs in sequence, so the order of the bands is checked too.
    std::vector<std::pair<std::string, int64_t>> got;
    for (const auto& band : counts.bands)
        got.emplace_back(band.label, band.count);
    EXPECT_EQ(
        got,
        (std::vector<std::pair<std::string, int64_t>>{
            {"Top 3", 1}, {"4–10", 2}, {"11–50", 2}, {"51+", 1}, {"Not found", 1}, {"Not checked yet", 1}}));
    EXPECT_EQ(counts.total(), 8);
    // An empty list reports a total of 1, not 0, so a share can still be divided by it.
    EXPECT_EQ(RankBandCounts({}).total(), 1);
    // One keyword beside a thousand still shows; otherwise a plain share of the inner width.
    EXPECT_EQ(RankBandCounts::segmentWidth(1, 1001, 312), 3);
    // Half of the inner width is 150, so that width is 300, which is 12 less than the 312 passed
    // in. By the same share, one keyword in 1001 would get about 0.3, which is why it is raised to
    // 3.
    EXPECT_EQ(RankBandCounts::segmentWidth(1, 2, 312), 150);
}

} // namespace
} // namespace lumo
