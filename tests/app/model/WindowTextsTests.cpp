// The texts, sorts and derived values of the window's frame and shared components, as plain
// functions without a display.
#include "app/model/window/AgentBarState.h"
#include "app/model/allapps/AllAppsTable.h"
#include "app/model/ComponentTexts.h"
#include "app/model/window/FooterText.h"
#include "app/model/PlaceNames.h"
#include "app/model/sidebar/SidebarRows.h"
#include "app/model/Step.h"
#include "app/model/TableSort.h"
#include "app/model/ValueTexts.h"
#include "app/ui/components/Theme.h"
#include "store/KeywordCheck.h"

#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

using Movement = KeywordStatus::Movement;

TEST(ValueTexts, RanksMovesAndPercentages) {
    // No check yet and a check that found no rank are different cases, hence the ellipsis for the
    // first and the dash for the second.
    EXPECT_EQ(ValueTexts::rankText(nullptr), "…");
    KeywordCheck check;
    EXPECT_EQ(ValueTexts::rankText(&check), "—");
    check.rank = 1;
    EXPECT_EQ(ValueTexts::rankText(&check), "#1");

    // Only a positive move counts as up, so a move of 0 takes the downward arrow and wording. The
    // singular "place" is for 1 alone. The kinds that have nothing to compare give an empty badge
    // but still a sentence.
    const struct {
        Movement movement;
        const char* badge;
        const char* sentence;
    } moves[] = {
        {Movement::moved(1), "▲1", "1 place up since the last check"},
        {Movement::moved(-2), "▼2", "2 places down since the last check"},
        {Movement::moved(0), "▼0", "0 places down since the last check"},
        {Movement::of(Movement::Kind::firstCheck), "", "First check: nothing to compare with yet"},
        {Movement::of(Movement::Kind::unchecked), "", "Not checked yet"},
        {Movement::of(Movement::Kind::same), "—", "Same rank as the last check"},
        {Movement::of(Movement::Kind::entered), "new", "In the results now, not at the last check"},
        {Movement::of(Movement::Kind::dropped), "lost", "Not in the results now, in them at the last check"},
    };
    for (const auto& move : moves) {
        EXPECT_EQ(ValueTexts::badge(move.movement), move.badge);
        EXPECT_EQ(ValueTexts::sentence(move.movement), move.sentence);
    }

    // Rounding comes before the choice of arrow: -0.004 becomes 0% and shows none. Halves round
    // away from zero, so -0.005 gives 1% down and 0.125 gives 13% up. A value that isn't a number
    // shows a dash.
    const struct {
        double fraction;
        const char* text;
    } percents[] = {{0.004, "0%"}, {-0.004, "0%"}, {-0.005, "▼ 1%"}, {1.5, "▲ 150%"}, {0.125, "▲ 13%"},
                    {std::nan(""), "—"}};
    for (const auto& percent : percents) EXPECT_EQ(ValueTexts::percentChangeText(percent.fraction), percent.text);

    // 2026-03-05 in the pinned en_US_POSIX locale and UTC.
    EXPECT_EQ(ValueTexts::shortDate(1772712000), "Mar 5");
}

// All downloads sit in one country, so the release's totals are exactly the two numbers given. The
// sorting and cell tests further down use it as well.
ReleaseImpact impactOf(int64_t before, int64_t after) {
    ReleaseImpact impact;
    impact.version = "2.0";
    impact.days = 14;
    impact.countries = {{"us", before, after, 0, 0, std::nullopt}};
    return impact;
}

// Two-letter and three-letter codes are both accepted, in either case, and a code that can't be
// resolved comes back unchanged instead of empty.
TEST(PlaceNames, CountryNamesOfTerritoryAndRegionCodes) {
    for (const auto& [code, name] : {std::pair{"USA", "United States"}, std::pair{"deu", "Germany"},
                                     std::pair{"HKG", "Hong Kong"}, std::pair{"TUR", "Türkiye"},
                                     std::pair{"fr", "France"}, std::pair{"QQQ", "QQQ"}})
        EXPECT_EQ(PlaceNames::countryName(code), name) << code;
}

TEST(ValueTexts, ReleaseToneNeedsTwentyDownloadsAndMoreThanThreePercent) {
    // 10 to 9 is a tenth fewer, but the two make only 19 downloads. 0 to 25 has no base for a
    // percentage. Exactly 3% either way, 103 or 97, is still no tone; 104 and 96 are past it.
    const struct {
        int64_t before, after;
        Tone tone;
    } cases[] = {{10, 9, Tone::none},    {0, 25, Tone::none},  {100, 103, Tone::none},
                 {100, 104, Tone::good}, {100, 96, Tone::bad}, {100, 97, Tone::none}};
    for (const auto& c : cases) EXPECT_EQ(ValueTexts::releaseTone(impactOf(c.before, c.after)), c.tone) << c.before;
    // With no countries there is nothing to add up, and the total is 0.
    EXPECT_EQ(ReleaseImpact{}.downloadsBefore(), 0);
}

struct SortRow {
    std::string name;
    std::optional<SortValue> value;
};

// Sorts with a value function that counts its calls. The count must equal the number of rows, so a
// value is read once for each row and not again for each comparison; for an empty list that means
// no call at all.
std::vector<std::string> sortedNames(const std::vector<SortRow>& rows, TableSort sort) {
    int calls = 0;
    std::vector<std::string> names;
    for (const SortRow& row : sort.sorted(rows, [&calls](const SortRow& r, const std::string&) {
             ++calls;
             return r.value;
         }))
        names.push_back(row.name);
    EXPECT_EQ(calls, static_cast<int>(rows.size())) << "one call per row";
    return names;
}

TEST(TableSort, OrdersNumbersTextsAndMissingValues) {
    using V = SortValue;
    const std::vector<SortRow> mixed = {{"ten", V::number(10)},
                                        {"none1", std::nullopt},
                                        {"b2", V::text("Item 2")},
                                        {"two", V::number(2)},
                                        {"nan", V::number(std::nan(""))},
                                        {"b10", V::text("Item 10")},
                                        {"one", V::number(1)},
                                        {"twoAgain", V::number(2)}};
    // Numbers come before texts, and digits inside a text are compared as a number, so Item 2
    // precedes Item 10. Missing values and the one that isn't a number share the end, in their
    // original order.
    EXPECT_EQ(sortedNames(mixed, {"k", true}),
              (std::vector<std::string>{"one", "two", "twoAgain", "ten", "b2", "b10", "none1", "nan"}));
    // Descending isn't the ascending list read backwards: two and twoAgain are equal and keep
    // their row order, and the rows without a usable value stay last.
    EXPECT_EQ(sortedNames(mixed, {"k", false}),
              (std::vector<std::string>{"b10", "b2", "ten", "two", "twoAgain", "one", "none1", "nan"}));
    EXPECT_TRUE(sortedNames({}, {"k", true}).empty());
    const std::vector<SortRow> empty = {{"a", std::nullopt}, {"b", std::nullopt}};
    EXPECT_EQ(sortedNames(empty, {"k", false}), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(V::number(1) < V::text("a"));
    // As with plain floating-point numbers, a value that isn't a number doesn't equal itself.
    EXPECT_FALSE(V::number(std::nan("")) == V::number(std::nan("")));
}

TEST(TableSort, ClicksAndTheRememberedSort) {
    const TableSort needs{"needs", true};
    // A click on another column starts a fresh sort there, and the second argument asks for
    // descending first, as for scores. A click on the column already sorted ignores that wish and
    // turns the direction around.
    EXPECT_EQ(needs.clicked("score", true), (TableSort{"score", false}));
    EXPECT_EQ(needs.clicked("app", false), (TableSort{"app", true}));
    EXPECT_EQ((TableSort{"app", true}).clicked("app", false), (TableSort{"app", false}));
    // The remembered sorts outlive a single test, so the entry is removed before the fallback is
    // checked. After that, a remembered sort wins over the table's own default.
    TableSort::remembered().erase("test-table");
    EXPECT_EQ(TableSort::initial("test-table", needs), needs);
    TableSort::remember("test-table", {"seen", false});
    EXPECT_EQ(TableSort::initial("test-table", needs), (TableSort{"seen", false}));
}

TEST(Sidebar, ShortNamesAndRows) {
    // The name is cut at the earliest separator, so "Acme | Notes: Pro" ends at the bar. The words
    // "for" and "pour" cut too, but "For" with a capital doesn't. A separator at the very start
    // would leave nothing, so ": Acme" stays whole. Trimming covers no-break and ideographic
    // spaces as well as plain ones.
    const struct {
        const char* name;
        const char* expected;
    } names[] = {{"Acme: Photo Editor", "Acme"},      {"Notes for iPad – Pro", "Notes"}, {"Notes For iPad", "Notes For iPad"},
                 {": Acme", ": Acme"},                {"Acme | Notes: Pro", "Acme"},     {"Jeu pour enfants", "Jeu"},
                 {"  Spaced - Out  ", "Spaced"},      {"", ""},
                 {"\u00A0Chess Clock\u00A0: Pro", "Chess Clock"}, {"\u3000Notes\u202F | Pro", "Notes"}};
    for (const auto& n : names) EXPECT_EQ(shortAppName(n.name), n.expected) << n.name;

    TrackedApp alpha;
    alpha.id = "a";
    alpha.name = "Alpha";
    TrackedApp beta = alpha;
    beta.id = "b";
    beta.name = "Beta";
    const auto entries = SidebarOrder::entries({alpha, beta}, {}, {});
    const auto rows = SidebarRows::build({alpha, beta}, entries, "");
    ASSERT_EQ(rows.size(), 4u); // All apps, In Lumo, Alpha, Beta
    EXPECT_EQ(rows[0].selectionID(), "__all__");
    EXPECT_EQ(rows[1].kind, SidebarRow::Kind::header);
    EXPECT_TRUE(rows[2].app.has_value());
    // A search of spaces hides "All apps" but lists every app.
    EXPECT_EQ(SidebarRows::build({alpha, beta}, entries, "  ").size(), 3u);
    // A search without a match leaves no rows at all, not even a group header above an empty
    // group.
    EXPECT_TRUE(SidebarRows::build({alpha, beta}, entries, "zzz").empty());
    // One app gives two rows, not three, so one of the two rows that stood above the apps is left
    // out.
    EXPECT_EQ(SidebarRows::build({alpha}, SidebarOrder::entries({alpha}, {}, {}), "").size(), 2u);
    EXPECT_EQ(SidebarRows::groupExplanation(SidebarOrder::Group::popular),
              "Apps Lumo hasn't localized yet with 10+ first-time downloads in the last 30 days. Most downloads "
              "first: the best next ones to start.");

    AgentActivity call;
    call.agent = "claude";
    call.appID = "a";
    call.at = 1000;
    call.ok = false;
    // A call counts as live for less than 60 seconds: made at 1000, it is live at 1059.9 and no
    // longer at 1060. It shows only on the app it was made for, and a failed call is live too,
    // with its own tooltip.
    EXPECT_TRUE(SidebarRows::liveCall({call}, "a", 1059.9));
    EXPECT_FALSE(SidebarRows::liveCall({call}, "a", 1060));
    EXPECT_FALSE(SidebarRows::liveCall({call}, "b", 1001));
    EXPECT_EQ(SidebarRows::liveCallTooltip(call), "claude hit a problem");
}

TEST(Steps, TitlesBadgesAndOrder) {
    EXPECT_EQ(Steps::title(Step::english), "Main language");
    EXPECT_EQ(Steps::title(Step::appText), "App text");
    // Overview and review carry a symbol where ship carries its number, so the badge can't be
    // worked out from the position alone.
    EXPECT_EQ(Steps::badge(Step::overview), "◷");
    EXPECT_EQ(Steps::badge(Step::review), "✓");
    EXPECT_EQ(Steps::badge(Step::ship), "6");
    EXPECT_EQ(Steps::next(Step::screenshots), Step::appText);
    // Review is the end of the order, so it has no next step.
    EXPECT_EQ(Steps::next(Step::review), std::nullopt);
}

// By default a successful overview call that belongs to no app. The summary carries the id, so
// rows with equal fields can still be told apart.
AgentActivity activityRow(int64_t id, double at, const std::string& agent, bool ok = true,
                          std::optional<std::string> app = std::nullopt, const std::string& step = "overview") {
    AgentActivity row;
    row.id = id;
    row.at = at;
    row.agent = agent;
    row.ok = ok;
    row.appID = std::move(app);
    row.step = step;
    row.summary = "Did " + std::to_string(id);
    return row;
}

TEST(AgentBar, NewestRecentCallCountAndTimes) {
    // Ages are cut down to whole units, so 59.9 seconds stay 59 and 119 seconds are still one
    // minute. Minutes are the largest unit: 7200 seconds read as 120 min. A call dated slightly
    // ahead of the clock counts as 0 seconds old.
    const struct {
        double gap;
        const char* text;
    } gaps[] = {{0.9, "0 s ago"}, {59.9, "59 s ago"}, {60, "1 min ago"}, {119, "1 min ago"}, {7200, "120 min ago"},
                {-5, "0 s ago"}};
    for (const auto& g : gaps) EXPECT_EQ(timeAgoText(1000, 1000 + g.gap), g.text) << g.gap;

    TrackedApp other;
    other.id = "other";
    other.name = "Other App";
    const double now = 10'000;
    // The recent span ends before 120 seconds: a call exactly that old gives no bar, while the one
    // of 119 seconds below is still counted.
    EXPECT_FALSE(AgentBarState::of({activityRow(1, now - 120, "a")}, {}, std::nullopt, now));
    // Newest first: the first row supplies the app, step and age shown, and the others only add to
    // the count. The failed call counts as well, which makes three.
    const std::vector<AgentActivity> rows = {activityRow(3, now - 12, "b", true, "other", "appText"),
                                             activityRow(2, now - 50, "a", false), activityRow(1, now - 119, "b")};
    const auto state = AgentBarState::of(rows, {other}, std::string("mine"), now);
    ASSERT_TRUE(state);
    EXPECT_FALSE(state->live);
    EXPECT_FALSE(state->dotActive());
    EXPECT_EQ(state->recentCount, 3);
    EXPECT_EQ(state->otherApp->id, "other");
    EXPECT_EQ(state->stepTitle, "App text");
    EXPECT_EQ(state->timeText(now, false), "3 calls in 2 min · 12 s ago");
    // The flag leaves the number of calls out and keeps only the age.
    EXPECT_EQ(state->timeText(now, true), "12 s ago");
    // On the app on screen there is no chip; a step that names no case gives no title.
    auto onScreen = AgentBarState::of({activityRow(4, now - 10, "a", true, "other", "nowhere")}, {other},
                                      std::string("other"), now);
    EXPECT_FALSE(onScreen->otherApp);
    EXPECT_FALSE(onScreen->stepTitle);
    EXPECT_FALSE(onScreen->live) << "exactly 10 s is not live";
    // A call dated 5 seconds ahead of the clock counts as live.
    EXPECT_TRUE(AgentBarState::of({activityRow(5, now + 5, "a")}, {}, std::nullopt, now)->live);

    EXPECT_EQ(AgentHistoryHeader::subtitle({}), "No agent has called Lumo yet.");
    // Each agent is named once, though b called twice, while the count covers all four calls. The
    // names are sorted with capitals first, so Z comes before a.
    EXPECT_EQ(AgentHistoryHeader::subtitle({activityRow(1, 0, "b"), activityRow(2, 0, "a", false),
                                            activityRow(3, 0, "b", false), activityRow(4, 0, "Z")}),
              "Last 4 calls · Z, a, b");
    EXPECT_EQ(AgentHistoryHeader::subtitle({activityRow(1, 0, "b")}), "Last 1 calls · b");
    EXPECT_EQ(AgentHistoryHeader::failures({activityRow(1, 0, "b", false), activityRow(2, 0, "a", false)}), 2);
}

TEST(AllAppsRows, WidthsFollowTheTableWidth) {
    // Up to a width of 844 the columns hold their minimum, so 0 and 844 give the same result.
    // Beyond that they grow with the table.
    const auto minima = AllAppsWidths::fit(true, true, 0);
    EXPECT_EQ(minima, AllAppsWidths::fit(true, true, 844));
    EXPECT_EQ(minima.width(AllAppsColumn::stage), 200);
    const auto mid = AllAppsWidths::fit(true, true, 1000);
    const std::map<AllAppsColumn, int> expected = {{AllAppsColumn::stage, 228}, {AllAppsColumn::score, 84},
                                                   {AllAppsColumn::top10, 70},  {AllAppsColumn::moves, 77},
                                                   {AllAppsColumn::downloads, 107}, {AllAppsColumn::next, 107}};
    EXPECT_EQ(mid.w, expected);
    // Turning both flags off leaves four of the six columns to share the same 1000, so the stage
    // column gets 270 instead of 228 and downloads 125 instead of 107.
    const auto narrow = AllAppsWidths::fit(false, false, 1000);
    EXPECT_EQ(narrow.w.size(), 4u);
    EXPECT_EQ(narrow.width(AllAppsColumn::stage), 270);
    EXPECT_EQ(narrow.width(AllAppsColumn::score), 97);
    EXPECT_EQ(narrow.width(AllAppsColumn::downloads), 125);
    // Growth has a ceiling: at 5000 the column stops at 130.
    EXPECT_EQ(AllAppsWidths::fit(true, true, 5000).width(AllAppsColumn::next), 130);
}

// Sets only stage and summary. A test adds the week, pending version, question or next check it is
// about.
Cycle cycleIn(Cycle::Stage stage) {
    Cycle cycle;
    cycle.stage = stage;
    cycle.summary = "Summary";
    return cycle;
}

PendingVersion pendingIn(const std::string& state) {
    PendingVersion pending;
    pending.version = "2.1";
    pending.state = state;
    pending.hasBuild = true;
    pending.checkedAt = 1000;
    return pending;
}

TEST(AllAppsRows, StageTextsAndCells) {
    AllAppsRow row;
    row.app.countries = {"us"};
    // Without a cycle the row still has to draw: a dash, no tone and an empty detail.
    EXPECT_EQ(row.stageLabel(), "—");
    EXPECT_EQ(row.stageTone(), Tone::none);
    EXPECT_EQ(row.stageDetail(0), "");

    row.cycle = cycleIn(Cycle::Stage::waiting);
    row.cycle->week = 3;
    EXPECT_EQ(row.stageLabel(), "Wait · week 3 of 4");
    // The bar is the share of four weeks, so week 3 gives 75. Week 5 would give 125 and is held at
    // 100.
    EXPECT_EQ(row.waitBar(), 75);
    row.cycle->week = 5;
    EXPECT_EQ(row.waitBar(), 100);
    row.cycle->week.reset();
    // With no week known the label falls back to week 1, but the bar is left out, so no progress
    // is drawn that nobody measured. The missing next check reads as "soon".
    EXPECT_EQ(row.stageLabel(), "Wait · week 1 of 4");
    EXPECT_FALSE(row.waitBar());
    EXPECT_EQ(row.stageDetail(0), "Week 1 of 4 · next check soon");

    row.cycle = cycleIn(Cycle::Stage::inReview);
    row.cycle->pending = pendingIn("REJECTED");
    // In review, Apple's state of the pending version decides label and tone. Once that version is
    // gone only the general "With Apple" is left.
    EXPECT_EQ(row.stageLabel(), "Rejected");
    EXPECT_EQ(row.stageTone(), Tone::bad);
    row.cycle->pending = pendingIn("PENDING_DEVELOPER_RELEASE");
    EXPECT_EQ(row.stageLabel(), "Approved · release it");
    EXPECT_EQ(row.stageTone(), Tone::okay);
    // The check was made at 1000, and a day and a half later lies on the following calendar day,
    // hence "yesterday".
    EXPECT_EQ(row.stageDetail(1000 + 86400 * 1.5), "2.1 · Apple, checked yesterday");
    row.cycle->pending.reset();
    EXPECT_EQ(row.stageLabel(), "With Apple");
    row.cycle = cycleIn(Cycle::Stage::notLive);
    row.cycle->nextCheck = 50;
    // The stage comes before the date: a next check is set, but an app that isn't live shows a
    // dash. In the research stage a date already past, 40 against 100, reads as "now".
    EXPECT_EQ(row.nextCheckText(100), "—");
    EXPECT_EQ(row.nextCheckTooltip(100), "No checks until the app is live on the App Store");
    row.cycle = cycleIn(Cycle::Stage::research);
    row.cycle->nextCheck = 40;
    EXPECT_EQ(row.nextCheckText(100), "now");

    EXPECT_EQ(row.appLine(), "1 country");
    // The four numbers are the keywords, those in the top 10, those that moved up and those that
    // moved down. Here there are five keywords and no movement.
    row.stats = AppStats{5, 0, 0, 0};
    row.work = LumoWork{1, 0, 0, std::nullopt};
    row.app.countries = {"us", "de"};
    EXPECT_EQ(row.appLine(), "Changed by Lumo · 2 countries · 5 keywords");
    EXPECT_EQ(row.top10Cell(), (CellText{"0", ColorToken::secondaryText, "None of this app's keywords are in the top 10 yet"}));
    // With no movement there is one part reading 0. With movement both ways there are two parts,
    // up before down, each with its own colour.
    EXPECT_EQ(row.movesCell().front().text, "0");
    row.stats = AppStats{5, 2, 2, 1};
    const auto moves = row.movesCell();
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].text, "▲2");
    EXPECT_EQ(moves[0].color, ColorToken::good);
    EXPECT_EQ(moves[1].text, "▼1");
    EXPECT_EQ(row.downloadsCell().text, "—");
    // 100 to 150 is half as many again. The left-out day doesn't change the figure here, but the
    // tooltip has to mention it.
    row.impact = impactOf(100, 150);
    row.impact->excludedDays = {{"2026-01-01", 400}};
    EXPECT_EQ(row.downloadsCell(),
              (CellText{"▲ 50%", ColorToken::goodText, "2.0: 100 → 150 in 14 days before vs after (1 spike day left out)"}));
    EXPECT_EQ(row.scoreCell().tooltip, "Not scored yet: no ranks checked");
}

TrackedApp trackedApp(const std::string& id, const std::string& name) {
    TrackedApp app;
    app.id = id;
    app.name = name;
    app.countries = {"us"};
    return app;
}

TEST(AllAppsTable, SummaryFilterOrderAndStats) {
    AllAppsTable table;
    table.apps = {trackedApp("a", "Alpha"), trackedApp("b", "Beta"), trackedApp("c", "Gamma")};
    EXPECT_EQ(table.summaryLine(), "3 apps tracked.");
    // No filter is chosen and no work is recorded, so every app is shown. Once Beta has recorded
    // work, the unchosen filter turns to the worked-on apps by itself.
    EXPECT_EQ(table.effectiveFilter(), AppsFilter::all);

    Cycle question = cycleIn(Cycle::Stage::waiting);
    question.question = "Did it go live?";
    Cycle waiting = cycleIn(Cycle::Stage::waiting);
    table.cycles = {{"a", waiting}, {"b", waiting}, {"c", question}};
    // The app with a question is also in the waiting stage, so it counts in both parts: one answer
    // needed and three waiting.
    EXPECT_EQ(table.summaryLine(), "1 needs an answer from you · 3 waiting for ranks to settle.");
    // A lower rank needs the owner sooner. An app without a cycle gets 9, which puts it behind the
    // rest in the ascending needs order.
    EXPECT_EQ(AllAppsTable::needsRank(&question), 0);
    EXPECT_EQ(AllAppsTable::needsRank(nullptr), 9);

    table.lumoWork = {{"b", LumoWork{0, 0, 1, std::nullopt}}};
    EXPECT_EQ(table.effectiveFilter(), AppsFilter::workedOn);
    EXPECT_EQ(table.filterLabels(), (std::vector<std::string>{"Worked on by Lumo (1)", "Not yet (2)", "All (3)"}));
    ASSERT_EQ(table.filteredApps().size(), 1u);
    EXPECT_EQ(table.waitingApps().front().id, "c") << "the needs-you card ignores the filter";

    // Needs order: the earlier next check first; descending reverses ties too.
    table.appsFilter = AppsFilter::all;
    Cycle early = cycleIn(Cycle::Stage::compare);
    early.nextCheck = 100;
    Cycle late = early;
    late.nextCheck = 300;
    table.cycles = {{"a", late}, {"b", early}};
    auto ids = [](const std::vector<TrackedApp>& apps) {
        std::vector<std::string> out;
        for (const auto& app : apps) out.push_back(app.id);
        return out;
    };
    // Gamma has no cycle any more and sorts last, but only by its rank: descending turns the whole
    // list around and brings it to the front.
    EXPECT_EQ(ids(table.sortedApps({"needs", true})), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(ids(table.sortedApps({"needs", false})), (std::vector<std::string>{"c", "a", "b"}));
    table.appScores = {{"a", 40}, {"c", 70}};
    // Unlike the needs order, a missing score is no value to compare, so Beta stays last in both
    // directions.
    EXPECT_EQ(ids(table.sortedApps({"score", false})), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(ids(table.sortedApps({"score", true})), (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_EQ(ids(table.sortedApps({"next", false})), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(table.emptyMessage(), "Lumo has worked on every app.");

    table.appStats = {{"a", AppStats{4, 1, 0, 0}}};
    table.appImpacts = {{"a", impactOf(100, 110)}, {"b", impactOf(100, 102)}, {"c", impactOf(8, 11)}};
    const auto stats = table.summaryStats();
    ASSERT_EQ(stats.size(), 4u);
    EXPECT_EQ(stats[0].value, "2 of 3");
    EXPECT_EQ(stats[1].value, "1");
    EXPECT_EQ(stats[1].label, "of 4 keywords in the top 10");
    // The average of 40 and 70. Beta has no score and is left out instead of counting as 0.
    EXPECT_EQ(stats[2].value, "55");
    EXPECT_EQ(stats[2].tone, Tone::okay);
    // Only Alpha's 100 to 110 is a clear gain. 100 to 102 is within 3%, and 8 to 11 adds up to 19
    // downloads, too few to judge.
    EXPECT_EQ(stats[3].value, "1 of 3");
    EXPECT_EQ(stats[3].tone, Tone::none);
    // The app has no App Store Connect id, so no address can be built.
    EXPECT_EQ(AllAppsTable::connectURL(trackedApp("x", "X")), std::nullopt);
}

TEST(Footer, GuidesAndNextActions) {
    // One footer is changed step by step through the whole test, so each expectation depends on
    // the fields set before it. Moving a block means setting up its state again.
    FooterText footer;
    footer.app = trackedApp("a", "Alpha");
    footer.app.primaryLocale = "en-US";
    footer.app.countries = {"us"};
    Proposal main;
    main.locale = "en-US";
    main.status = "draft";
    Proposal french = main;
    french.locale = "fr-FR";
    Proposal german = main;
    german.locale = "de-DE";
    footer.proposals = {french, main, french, german};

    footer.step = Step::english;
    EXPECT_EQ(footer.guide(), "Your main listing draft is ready to approve.");
    EXPECT_EQ(footer.nextAction().label, "Approve English (U.S.)");
    EXPECT_EQ(footer.nextAction().target, Step::languages);
    footer.step = Step::languages;
    // Drafts are counted by language and without the main one: the two French drafts count once,
    // and with German that makes 2.
    EXPECT_EQ(footer.guide(), "2 language drafts awaiting independent review.");
    footer.proposals.clear();
    EXPECT_EQ(footer.guide(), "1 countries tracked.");
    footer.step = Step::appText;
    EXPECT_EQ(footer.guide(), "Reading the app's text…");
    footer.catalogReady = true;
    footer.stringStates = {StringReviewState::passed, StringReviewState::passed, StringReviewState::passed,
                           StringReviewState::waiting};
    EXPECT_EQ(footer.guide(), "3 reviewed and ready to write · 1 waiting for a reviewer.");
    // The guide counts stringStates, but the button takes its number from passedStrings, so the
    // two have to be set together to agree.
    footer.passedStrings = 1;
    EXPECT_EQ(footer.nextAction().label, "Write 1 reviewed translation");
    footer.step = Step::ship;
    EXPECT_EQ(footer.guide(), "Connect App Store Connect in Settings to upload.");
    // Without a plan there is nothing to check an upload against, so the button stays off.
    EXPECT_TRUE(footer.uploadDisabled(false, false));
    // The four facts are the number of changes, the number of problems, whether prices are among
    // the changes, and whether prices are all there is.
    footer.plan = FooterText::PlanFacts{0, 2, false, false};
    EXPECT_EQ(footer.guide(), "Fix 2 problems before uploading.");
    footer.plan = FooterText::PlanFacts{0, 0, false, false};
    EXPECT_EQ(footer.guide(), "Nothing to upload yet.");
    EXPECT_TRUE(footer.uploadDisabled(false, false));
    // Screenshots are not part of the plan's count, so the guide says 0 changes while the upload
    // is allowed and the question names the 12 images.
    footer.sendsScreenshots = true;
    footer.screenshotImages = 12;
    EXPECT_EQ(footer.guide(), "0 changes ready. Nothing leaves this computer until you upload.");
    EXPECT_FALSE(footer.uploadDisabled(false, false));
    EXPECT_EQ(footer.uploadQuestion(), "Send 12 screenshots to App Store Connect?");
    footer.sendsScreenshots = false;
    // With prices alone the message leaves out the listing and its version. With other changes as
    // well, it names version 2.1 and warns that prices don't wait for that version.
    footer.plan = FooterText::PlanFacts{1, 0, true, true};
    EXPECT_EQ(footer.uploadQuestion(), "Send 1 change to App Store Connect?");
    EXPECT_EQ(footer.uploadMessage(), "New prices take effect on the App Store right away. Nothing is submitted for review.");
    footer.plan = FooterText::PlanFacts{2, 0, true, false};
    footer.versionString = "2.1";
    EXPECT_EQ(footer.uploadMessage(), "This changes the listing for version 2.1 in App Store Connect. It doesn't submit "
                                      "anything for review. New prices take effect right away, not with the version.");
    footer.step = Step::review;
    EXPECT_EQ(footer.guide(), "Unlocks when an update goes live.");
    // After the last step the next action leads back to the main language for another round. The
    // guide itself stays locked until the cycle has a last release, whose version it then names.
    EXPECT_EQ(footer.nextAction().target, Step::english);
    footer.cycle = Cycle{};
    footer.cycle->lastRelease = Release{};
    footer.cycle->lastRelease->version = "2.4";
    EXPECT_EQ(footer.guide(), "What 2.4 did in every country. Pick a figure to colour the country tiles.");
}

TEST(Components, ScoreChangeMeterBarAndReviews) {
    // Without an earlier score there is no change to show, which differs from an equal score: that
    // one shows 0.
    EXPECT_FALSE(ComponentTexts::scoreChange(50, std::nullopt));
    EXPECT_EQ(*ComponentTexts::scoreChange(50, 50),
              (ComponentTexts::ScoreChange{"0", ColorToken::secondaryText, "Same score as at the last weekly check"}));
    // A point up stays in the secondary colour, while two points down take the bad one.
    EXPECT_EQ(*ComponentTexts::scoreChange(51, 50),
              (ComponentTexts::ScoreChange{"▲1", ColorToken::secondaryText,
                                           "1 point up since the last weekly check (50 → 51)"}));
    EXPECT_EQ(*ComponentTexts::scoreChange(48, 50),
              (ComponentTexts::ScoreChange{"▼2", ColorToken::bad, "2 points down since the last weekly check (50 → 48)"}));
    // The limit itself still fits, so 30 of 30 is okay and 31 is bad. The okay colour begins at 27
    // of 30, nine tenths; 26 stays plain. With a limit of 0 an empty text is okay.
    const struct {
        int64_t count, limit;
        ColorToken color;
    } meters[] = {{30, 30, ColorToken::okay}, {31, 30, ColorToken::bad},     {27, 30, ColorToken::okay},
                  {26, 30, ColorToken::secondaryText}, {0, 0, ColorToken::okay}};
    for (const auto& m : meters) EXPECT_EQ(ComponentTexts::charMeterColor(m.count, m.limit), m.color) << m.count;
    // The spoken text gives the raw score, while the drawn fraction is held between 0 and 1.
    EXPECT_EQ(ComponentTexts::barAccessibility(-5), "-5 out of 100");
    EXPECT_EQ(ComponentTexts::barFraction(-5), 0);
    EXPECT_EQ(ComponentTexts::barFraction(130), 1);

    Review ok;
    ok.reviewer = "codex";
    ok.verdict = "ok";
    ok.note = "Fine";
    ok.backTranslation = "Hello";
    Review upper = ok;
    // The verdict is compared exactly as written: only "ok" agrees, and "OK" is shown as flagged.
    // With neither note nor back translation the tooltip is empty.
    upper.verdict = "OK";
    upper.note.reset();
    upper.backTranslation.reset();
    const auto pills = ComponentTexts::reviewPills({ok, upper}, false);
    ASSERT_EQ(pills.size(), 2u);
    EXPECT_EQ(pills[0], (ComponentTexts::ReviewPill{"codex agrees", Tone::good, "Fine\nBack in English: Hello"}));
    EXPECT_EQ(pills[1], (ComponentTexts::ReviewPill{"codex flagged", Tone::okay, ""}));
    EXPECT_TRUE(ComponentTexts::reviewPills({}, false).empty());
    // The flag matters when there are no reviews: set, it gives a pill saying so; not set, there
    // is no pill at all.
    EXPECT_EQ(ComponentTexts::reviewPills({}, true).front().text, "No second opinion");
}

TEST(Theme, TokensToneFillsAndHexReading) {
    EXPECT_EQ(Theme::color(ColorToken::surface, false), QColor(255, 255, 255));
    EXPECT_EQ(Theme::color(ColorToken::surface, true), QColor(21, 27, 37));
    // In dark mode these pairs share one colour. In light mode good and goodText differ, so the
    // tokens can't be merged.
    EXPECT_EQ(Theme::color(ColorToken::secondaryText, true), Theme::color(ColorToken::mutedText, true));
    EXPECT_EQ(Theme::color(ColorToken::good, true), Theme::color(ColorToken::goodText, true));
    EXPECT_NE(Theme::color(ColorToken::good, false), Theme::color(ColorToken::goodText, false));
    // One leading character is skipped, whatever it is, and the rest is read as a hexadecimal
    // number of which the low 24 bits count. "#FFF" is therefore 000FFF and no short form, and the
    // leading 80 of "#80FF0000" is dropped instead of becoming an alpha. Text that can't be read,
    // is negative or is too large gives black.
    const struct {
        const char* text;
        QColor color;
    } hexes[] = {{"#", QColor(0, 0, 0)},        {"#GG0000", QColor(0, 0, 0)},   {"#123456789", QColor(0, 0, 0)},
                 {"#FFF", QColor(0, 15, 255)},  {"#80FF0000", QColor(255, 0, 0)}, {"#+00FF00", QColor(0, 255, 0)},
                 {"#-0", QColor(0, 0, 0)},      {"#-1", QColor(0, 0, 0)},       {"x1264D6", QColor(0x12, 0x64, 0xD6)}};
    for (const auto& hex : hexes) EXPECT_EQ(Theme::hex(hex.text), hex.color) << hex.text;
    EXPECT_EQ(Theme::hex("#80FF0000").alphaF(), 1.0f);

    // toneFill, strongFill and the color call without a mode follow this shared setting, so it is
    // fixed before they are compared.
    Appearance::shared().setOverride(false);
    // No tone means the subtle fill, and the opacity passed in has no effect on it.
    EXPECT_EQ(Theme::toneFill(Tone::none, 0.5), Theme::color(ColorToken::subtleFill, false));
    QColor strongBad = Theme::color(ColorToken::bad, false);
    strongBad.setAlphaF(0.22f);
    EXPECT_EQ(Theme::strongFill(Tone::bad), strongBad);
    Appearance::shared().setOverride(true);
    EXPECT_EQ(Theme::color(ColorToken::background), Theme::color(ColorToken::background, true));
    // The setting is shared by the whole process, so the override is lifted for the tests that run
    // after this one.
    Appearance::shared().setOverride(std::nullopt);
}

} // namespace
} // namespace lumo::testing
