/*
 * Decodes Vantor answers from JSON and converts them into a VisibilityImpact, checking both steps.
 * The helpers build windows, territories and changes around a live day of 2025-03-10, and
 * impactOf() takes them the whole way: decode the change, pick a window, attach a detail under
 * that window's name, call makeImpact. Expected dates and figures follow from the helpers' fixed
 * numbers, so changing a helper shifts results in several tests.
 */
#include "base/LumoError.h"
#include "impact/VantorImpact.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace lumo;
using json = nlohmann::json;

namespace vantor_impact_tests {

using DayKind = VisibilityImpact::DayTotals::Kind;

// extra is merged last by update(), which replaces top-level keys whole, so a test that passes its
// own daysAfter must repeat discovery and downloads. The fixed dates leave the live day free
// between 03-09 and 03-11.
json window(int days, int discovery, json extra = json::object()) {
    json w{{"days", days},
           {"daysAfter", {{"discovery", discovery}, {"downloads", discovery}}},
           {"beforeEnd", "2025-03-09"},
           {"afterStart", "2025-03-11"}};
    w.update(extra);
    return w;
}

// The pairs are period totals before and after. With 140 impressions after, downloads are 1.4, and
// over seven days that gives the 0.2 a day checked below.
json territory(const std::string& code, double before, double after, json extra = json::object()) {
    json t{{"territory", code},
           {"impressions", {before, after}},
           {"pageViews", {before / 10, after / 10}},
           {"downloads", {before / 100, after / 100}}};
    t.update(extra);
    return t;
}

// Goes through fromJSON, so a malformed window throws here before any conversion runs. extra can
// overwrite a default, such as liveDay with null.
VantorImpact::Change change(json windows, json extra = json::object()) {
    json c{{"id", "c1"}, {"kind", "listing"}, {"version", "2.0"}, {"liveDay", "2025-03-10"}, {"windows", windows}};
    c.update(extra);
    return VantorImpact::Change::fromJSON(c);
}

std::map<std::string, VantorImpact::DetailWindow> detail(const std::string& name, const std::vector<json>& territories) {
    return {{name, VantorImpact::DetailWindow::fromJSON({{"territories", json(territories)}})}};
}

// The window is picked first because its name decides which detail window is read. If none can be
// picked, the detail is filed under "7", so makeImpact still runs and has to return nothing
// itself. DE is passed as the new-language country for every caller.
std::optional<VisibilityImpact> impactOf(const VantorImpact::Model& model, json windows,
                                         const std::vector<json>& territories,
                                         json changeExtra = json::object()) {
    const auto picked = change(windows, changeExtra);
    const auto name = VantorImpact::pickWindow(picked);
    return VantorImpact::makeImpact(model, picked, detail(name.value_or("7"), territories), {"DE"});
}

// --- Decoding and encoding ---

TEST(VantorImpactModel, DecodesTheLeanestAnswersAndKeepsEveryValueThroughASnapshot) {
    const auto bare = VantorImpact::Model::fromJSON({{"changes", json::array()}});
    EXPECT_TRUE(bare.changes.empty());
    EXPECT_FALSE(bare.daily);
    EXPECT_FALSE(bare.reportedThrough);

    // nlohmann reads a brace list of pairs that each begin with text as an object, so json::array
    // is spelled out where a list must stay a list. The key "unknown" has to be ignored, and the
    // null version must decode as absent.
    const json full{
        {"computedAt", "2025-03-20T10:00:00Z"},
        {"unknown", {1, 2}},
        {"changes",
         {{{"id", "c:1"},
           {"kind", "promo"},
           {"version", nullptr},
           {"newLocales", json::array({"de-DE"})},
           {"territories", json::array({"DE"})},
           {"windows",
            {{"7", window(7, 4,
                          {{"beforeDays", {{"discovery", 3}, {"downloads", 2}, {"sales", 1}}},
                           {"excludedDays",
                            {{{"day", "2025-03-08"}, {"pageViews", 9.9}, {"normal", 2}, {"territories", json::array({json::array({"DE", 5}), json::array({4})})}}}},
                           {"metrics", {{"impressions", {{"affected", {1.5, nullptr}}}}}},
                           {"complete", false}})}}}}}},
        {"daily",
         {{"start", "2025-03-01"},
          {"end", "2025-03-03"},
          {"impressions", {nullptr, 2, 3}},
          {"searchImpressions", {1, 1, 1}},
          {"pageViews", json::array()},
          {"downloads", json::array({0})}}},
        {"reportedThrough", {{"discovery", "2025-03-19"}}}};
    const auto model = VantorImpact::Model::fromJSON(full);
    ASSERT_EQ(model.changes.size(), 1u);
    const auto& w = model.changes[0].windows->at("7");
    EXPECT_FALSE(model.changes[0].version);
    EXPECT_EQ(w.beforeDays->sales, 1);
    const auto& spikeCountries = *w.excludedDays->at(0).territories;
    EXPECT_EQ(spikeCountries[0], (std::vector<VantorImpact::Codable2>{std::string("DE"), 5.0}));
    EXPECT_EQ(spikeCountries[1], (std::vector<VantorImpact::Codable2>{4.0}));
    // A null in a number list stays as a gap at its position. In the daily series the position
    // gives the date, so dropping one would move later figures a day earlier.
    EXPECT_EQ(w.metrics->at("impressions").affected, (VantorImpact::GappedNumbers{1.5, std::nullopt}));
    EXPECT_EQ(model.daily->impressions[0], std::nullopt);

    const json encoded = model.toJSON();
    EXPECT_FALSE(encoded["changes"][0].contains("version")) << "absent fields are left out, not null";
    EXPECT_TRUE(encoded["daily"]["impressions"][0].is_null());
    EXPECT_EQ(VantorImpact::Model::fromJSON(json::parse(encoded.dump())), model);

    // savedAt is written with a fixed offset taken off: 1,700,000,000.5 becomes 721,692,800.5 in
    // JSON. fromJSON must add it back for the snapshots to compare equal, and the half second
    // shows that fractions survive.
    const VantorImpact::Snapshot snapshot{model, {"c:1", {}}, 1'700'000'000.5};
    EXPECT_DOUBLE_EQ(snapshot.toJSON()["savedAt"].get<double>(), 1'700'000'000.5 - 978'307'200);
    EXPECT_EQ(VantorImpact::Snapshot::fromJSON(json::parse(snapshot.toJSON().dump())), snapshot);
}

TEST(VantorImpactModel, RefusesWrongTypesMissingFieldsAndOversizedLists) {
    // Unlike the metrics lists, a territory's before and after pair may not hold a gap, so this
    // null has to be refused.
    const json detailWithNull{
        {"id", "c1"},
        {"windows",
         {{"7", {{"territories", json::array({territory("US", 1, 2, {{"impressions", {nullptr, 2}}})})}}}}}};
    const json oversized{{"changes", json::array()},
                         {"daily",
                          {{"start", "2025-01-01"},
                           {"end", "2025-01-01"},
                           {"impressions", std::vector<int>(VantorImpact::maxEntries + 1, 1)},
                           {"searchImpressions", json::array()},
                           {"pageViews", json::array()},
                           {"downloads", json::array()}}}};
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"no changes", [] { VantorImpact::Model::fromJSON(json::object()); }},
        {"changes not a list", [] { VantorImpact::Model::fromJSON({{"changes", "x"}}); }},
        {"change without kind", [] { VantorImpact::Model::fromJSON({{"changes", {{{"id", "1"}}}}}); }},
        {"days as text", [] { VantorImpact::Window::fromJSON(window(7, 4, {{"days", "7"}})); }},
        {"boolean in a territory list",
         [] {
             VantorImpact::Excluded::fromJSON({{"day", "d"}, {"pageViews", 1}, {"normal", 1}, {"territories", json::array({json::array({true})})}});
         }},
        {"null in a territory's numbers", [&] { VantorImpact::ChangeDetail::fromJSON(detailWithNull); }},
        {"detail without windows", [] { VantorImpact::ChangeDetail::fromJSON({{"id", "c1"}}); }},
        {"a list past the cap", [&] { VantorImpact::Model::fromJSON(oversized); }},
    };
    // The exception type matters: an nlohmann error that left a decoder without being turned into
    // a LumoError would fail the case too.
    for (const auto& [name, decode] : cases)
        EXPECT_THROW(decode(), LumoError) << name;
}

TEST(VantorImpactModel, MissTextsAreExact) {
    EXPECT_EQ(VantorImpact::missNamed("not_synced"), VantorImpact::Miss::notSynced);
    EXPECT_EQ(VantorImpact::missNamed("change_not_found"), VantorImpact::Miss::changeNotFound);
    EXPECT_EQ(VantorImpact::missText(VantorImpact::Miss::notWorkedOut), "not_worked_out");
    for (const char* text : {"not_synced ", "NOT_SYNCED", "", "unknown"})
        EXPECT_FALSE(VantorImpact::missNamed(text)) << text;
}

// --- Conversion ---

TEST(VantorImpactConversion, PicksTheLongestFullWindowElseSevenElseTheLongest) {
    // A window is full here when its reported after days reach its length. 4 of 7 and 3 of 28 are
    // both short, so "7" is the fallback; in the next case 7 and 14 are full, and the longer of
    // them beats the partial 28.
    EXPECT_EQ(VantorImpact::pickWindow(change({{"7", window(7, 4)}, {"28", window(28, 3)}})), "7");
    EXPECT_EQ(VantorImpact::pickWindow(change({{"7", window(7, 7)}, {"14", window(14, 14)}, {"28", window(28, 3)}})),
              "14");
    EXPECT_EQ(VantorImpact::pickWindow(change({{"14", window(14, 3)}, {"28", window(28, 3)}})), "28");
    EXPECT_EQ(VantorImpact::pickWindow(change({{"a", window(14, 3)}, {"b", window(14, 3)}})), "a")
        << "ties go to the first name";
    EXPECT_FALSE(VantorImpact::pickWindow(change(json::object())));
}

TEST(VantorImpactConversion, TurnsTerritoriesIntoPerDayCountries) {
    // Seven reported days divide both periods, so 70 and 140 impressions become 10 and 20 a day.
    // FR's reported pair means one discovery day before and none after, which leaves only the
    // first side covered.
    const auto impact = impactOf({}, {{"7", window(7, 7)}},
                                 {territory("us", 70, 140, {{"affected", true}}), territory("de", 0, 0),
                                  territory("fr", 7, 14, {{"reported", {{"discovery", {1, 0}}, {"downloads", json::array()}}}})});
    ASSERT_TRUE(impact);
    ASSERT_EQ(impact->countries.size(), 2u) << "a territory without figures is left out";
    const auto& us = impact->countries[0];
    EXPECT_EQ(us.territory, "US");
    EXPECT_DOUBLE_EQ(us.before.impressions, 10);
    EXPECT_DOUBLE_EQ(us.after.impressions, 20);
    EXPECT_DOUBLE_EQ(us.after.firstDownloads, 0.2);
    EXPECT_EQ(us.affected, true);
    EXPECT_TRUE(us.discoveryComparable && us.downloadsComparable);
    const auto& fr = impact->countries[1];
    EXPECT_FALSE(fr.affected);
    EXPECT_TRUE(fr.discoveryBefore);
    EXPECT_FALSE(fr.discoveryAfter);
    EXPECT_FALSE(fr.discoveryComparable);
    EXPECT_TRUE(fr.downloadsBefore && fr.downloadsAfter) << "an empty list says nothing against either period";
    // Both period flags stay true for the empty list, yet a comparison needs real counts and is
    // turned off.
    EXPECT_FALSE(fr.downloadsComparable);
    // Totals add up the kept countries: 10 plus 1 impressions before, and 14 plus 1.4 page views
    // after, divided by seven, give 2.2.
    EXPECT_DOUBLE_EQ(impact->before.impressions, 11);
    EXPECT_DOUBLE_EQ(impact->after.pageViews, 2.2);
    EXPECT_EQ(impact->source, VisibilityImpact::Source::vantor(std::nullopt));
    EXPECT_EQ(impact->days, 7);
    EXPECT_EQ(impact->afterDays.front(), "2025-03-11");
    EXPECT_EQ(impact->afterDays.back(), "2025-03-17");
    EXPECT_EQ(impact->reportedThrough, "2025-03-17") << "no report dates and no daily series: the last after day";
    EXPECT_EQ(impact->newLanguageCountries, (std::set<std::string>{"DE"}));
    EXPECT_FALSE(impact->groups);
}

TEST(VantorImpactConversion, WalksTheBaselineBackPastExcludedAndLiveDays) {
    const json excluded{{"excludedDays",
                         {{{"day", "2025-03-08"}, {"pageViews", 9.9}, {"normal", 3}, {"territories", json::array({json::array({"de", 1}), json::array({2, "x"}), json::array()})}},
                          {{"day", "2025-03-02"}, {"pageViews", 4}, {"normal", 3}}}},
                        {"beforeDays", {{"discovery", 3}, {"downloads", 3}}}};
    // Three baseline days are wanted, counted back from 03-09. 03-08 is excluded and skipped, so
    // the walk takes 03-09, 03-07 and 03-06. The exclusion on 03-02 lies beyond the walk but is
    // still listed.
    auto impact = impactOf({}, {{"7", window(7, 4, excluded)}}, {territory("US", 10, 10)});
    ASSERT_TRUE(impact);
    EXPECT_EQ(impact->beforeDays, (std::vector<std::string>{"2025-03-06", "2025-03-07", "2025-03-09"}));
    ASSERT_EQ(impact->excludedDays.size(), 2u);
    // The list is sorted by date although the input has the later day first. 9.9 page views are
    // cut to 9, not rounded, and of the three territory entries just the one starting with text
    // names a country, in capitals.
    EXPECT_EQ(impact->excludedDays[0].date, "2025-03-02");
    EXPECT_EQ(impact->excludedDays[1].outsidePageViews, 9);
    EXPECT_EQ(impact->excludedDays[1].topCountries, (std::vector<std::string>{"DE"}));

    // The baseline end is placed on the live day itself, so the walk must step over 03-10.
    json liveEnd = window(7, 4, {{"beforeEnd", "2025-03-10"}, {"beforeDays", {{"discovery", 2}, {"downloads", 2}}}});
    impact = impactOf({}, {{"7", liveEnd}}, {territory("US", 10, 10)});
    EXPECT_EQ(impact->beforeDays, (std::vector<std::string>{"2025-03-08", "2025-03-09"}));

    // Neither text is a date, so each list repeats its start once per counted day. Without
    // beforeDays the baseline takes the after count of 2, not the window length of 7.
    json unreadable = window(7, 2, {{"beforeEnd", "soon"}, {"afterStart", "later"}});
    impact = impactOf({}, {{"7", unreadable}}, {territory("US", 10, 10)});
    ASSERT_TRUE(impact) << "a day that does not read ends its walks";
    EXPECT_EQ(impact->afterDays, (std::vector<std::string>{"later", "later"}));
    EXPECT_EQ(impact->beforeDays, (std::vector<std::string>{"soon", "soon"}));
}

TEST(VantorImpactConversion, SalesModeTakesDownloadsFromSalesUnitsOnlyWhenThereAreAny) {
    const json salesDays{{"daysAfter", {{"discovery", 7}, {"downloads", 7}, {"sales", 5}}}};
    auto impact = impactOf({}, {{"7", window(7, 7, salesDays)}},
                           {territory("US", 100, 100, {{"salesUnits", {0, 0}}})});
    // Five reported sales days alone do not switch the source. With zero units the US keeps its
    // one analytics download over seven days; with 20 units below it gets 20 / 5 = 4.
    ASSERT_TRUE(impact);
    EXPECT_FALSE(impact->downloadsFromSales);
    EXPECT_EQ(impact->downloadDays, 7);
    EXPECT_DOUBLE_EQ(impact->countries[0].after.firstDownloads, 1.0 / 7);

    impact = impactOf({}, {{"7", window(7, 7, salesDays)}},
                      {territory("US", 100, 100, {{"salesUnits", {10, 20}}}), territory("DE", 100, 100)});
    ASSERT_TRUE(impact);
    EXPECT_TRUE(impact->downloadsFromSales);
    EXPECT_EQ(impact->downloadDays, 5);
    EXPECT_EQ(impact->downloadBaselineDays, 5);
    EXPECT_DOUBLE_EQ(impact->countries[0].after.firstDownloads, 4);
    const auto& de = impact->countries[1];
    // One country with units switches the whole impact, so DE's own analytics download is not
    // mixed in: its figure is 0 and marked as uncovered on both sides.
    EXPECT_EQ(de.after.firstDownloads, 0);
    EXPECT_FALSE(de.downloadsComparable || de.downloadsBefore || de.downloadsAfter);
    EXPECT_TRUE(de.newLanguage);
}

TEST(VantorImpactConversion, DailySeriesGivesTheChartAndSearchTotals) {
    VantorImpact::Model model;
    // Entry i belongs to the start date plus i days, so the gap at index 2 is 03-07 and -2.5 falls
    // on 03-08. The other lists may be shorter than the impressions.
    model.daily = VantorImpact::Daily{"2025-03-05",
                                      "2025-03-12",
                                      {1, 2.5, std::nullopt, -2.5, 5, 6, 7, 8},
                                      {1, 1, 1, 1, 1, 1, 1, 3},
                                      {2, 2},
                                      {},
                                      std::nullopt};
    const json w = window(7, 2,
                          {{"beforeDays", {{"discovery", 2}, {"downloads", 2}}},
                           {"excludedDays", {{{"day", "2025-03-08"}, {"pageViews", 9.9}, {"normal", 3}}}}});
    const auto impact = impactOf(model, {{"7", w}}, {territory("US", 10, 10)});
    ASSERT_TRUE(impact);
    EXPECT_EQ(impact->beforeDays, (std::vector<std::string>{"2025-03-07", "2025-03-09"}));
    ASSERT_EQ(impact->daily.size(), 7u) << "the day without impressions has no record";
    // Indexes count records, not days, since 03-07 has none. Halves round away from zero, 2.5 to 3
    // and -2.5 to -3, while outside page views are cut.
    EXPECT_EQ(impact->daily[1].impressions, 3);
    EXPECT_EQ(impact->daily[1].pageViews, 2);
    EXPECT_EQ(impact->daily[2].date, "2025-03-08");
    EXPECT_EQ(impact->daily[2].impressions, -3);
    EXPECT_EQ(impact->daily[2].outsidePageViews, 9);
    EXPECT_EQ(impact->daily[2].kind, DayKind::excluded);
    const std::vector<DayKind> kinds{DayKind::other, DayKind::other, DayKind::excluded, DayKind::before,
                                     DayKind::live,  DayKind::after, DayKind::after};
    for (std::size_t i = 0; i < kinds.size(); ++i)
        EXPECT_EQ(impact->daily[i].kind, kinds[i]) << impact->daily[i].date;
    // The baseline is 03-07 and 03-09. The first has no impressions, so its search figure is not
    // counted, but it stays in the divisor: 1 / 2 = 0.5. Afterwards (1 + 3) / 2 = 2.
    EXPECT_DOUBLE_EQ(impact->before.searchImpressions, 0.5) << "one reported baseline day of search";
    EXPECT_DOUBLE_EQ(impact->after.searchImpressions, 2);
    EXPECT_EQ(impact->reportedThrough, "2025-03-12");
}

TEST(VantorImpactConversion, GroupsNeedMetricsAndTouchedTerritories) {
    // A metric enters a group when its list holds exactly two numbers. The null in the impressions
    // baseline and the three affected download values each knock out one side, leaving one metric
    // per group.
    const json metrics{{"metrics",
                        {{"impressions", {{"affected", {10, 12}}, {"baseline", {5, nullptr}}}},
                         {"downloads", {{"affected", {1, 2, 3}}, {"baseline", {4, 4}}}}}}};
    auto impact = impactOf({}, {{"7", window(7, 7, metrics)}}, {territory("US", 0, 0)},
                           {{"territories", {"US", "DE", "FR"}}});
    ASSERT_TRUE(impact);
    // Groups do not rest on the country rows: the zero territory leaves no countries, while the
    // count of 3 comes from the change's own list.
    EXPECT_TRUE(impact->countries.empty());
    ASSERT_TRUE(impact->groups);
    EXPECT_EQ(impact->groups->changedCount, 3);
    EXPECT_EQ(impact->groups->changed, (std::map<std::string, std::pair<double, double>>{{"impressions", {10, 12}}}));
    EXPECT_EQ(impact->groups->elsewhere, (std::map<std::string, std::pair<double, double>>{{"downloads", {4, 4}}}));

    impact = impactOf({}, {{"7", window(7, 7, metrics)}}, {territory("US", 1, 1)});
    EXPECT_FALSE(impact->groups) << "no territories on the change";
}

TEST(VantorImpactConversion, NothingWithoutALiveDayOrAWindowBothAnswersHave) {
    EXPECT_FALSE(impactOf({}, {{"7", window(7, 7)}}, {territory("US", 1, 1)}, {{"liveDay", nullptr}}));
    EXPECT_FALSE(impactOf({}, json::object(), {territory("US", 1, 1)}));
    const auto picked = change({{"7", window(7, 7)}});
    EXPECT_FALSE(VantorImpact::makeImpact({}, picked, detail("14", {territory("US", 1, 1)}), {}));
    // With no discovery day, impressions have no divisor and cannot keep a country. The US has
    // impressions but no downloads and drops out, while DE's downloads keep it.
    const json noDiscovery = window(7, 0, {{"daysAfter", {{"discovery", 0}, {"downloads", 7}}}});
    const auto zero = impactOf({}, {{"7", noDiscovery}},
                               {territory("US", 10, 10, {{"downloads", {0, 0}}}),
                                territory("DE", 0, 0, {{"downloads", {1, 1}}})});
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->days, 0);
    EXPECT_TRUE(zero->afterDays.empty());
    // Without an after day the live day itself becomes the last reported day.
    EXPECT_EQ(zero->reportedThrough, "2025-03-10");
    ASSERT_EQ(zero->countries.size(), 1u) << "only downloads keep a country when no discovery day is reported";
    EXPECT_EQ(zero->countries[0].territory, "DE");
}

} // namespace vantor_impact_tests
