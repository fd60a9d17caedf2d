/*
 * Checks the words and figures that VisibilityImpact derives from its numbers: verdicts,
 * headlines, country splits, download sentences, window phrases and the full report. The helpers
 * build a value that counts as a complete week on both sides, and a test then changes the fields
 * its case depends on. Many tests go on editing the same value from step to step, so moving or
 * removing a step can change what later ones expect. Most sentences are compared word for word, so
 * a change of wording has to be made here as well.
 */
#include "impact/VisibilityImpact.h"
#include "InLocale.h"

#include <gtest/gtest.h>

using namespace lumo;

namespace visibility_texts_tests {

using Verdict = VisibilityImpact::Verdict;
using VKind = Verdict::Kind;

// Keeps the first eight characters, "2025-03-", and counts up the day number with a leading zero
// below 10. From "2025-03-03" with count 7 the last step gives 3 + 6 = 9, written "09". It does
// not roll over into the next month, so first plus count must stay within one.
std::vector<std::string> days(const std::string& first, int count) {
    std::vector<std::string> list;
    for (int i = 0; i < count; ++i)
        list.push_back(first.substr(0, 8) + (std::stoi(first.substr(8)) + i < 10 ? "0" : "") +
                       std::to_string(std::stoi(first.substr(8)) + i));
    return list;
}

// Seven reported days each side around 2.1, live on 2025-03-10.
VisibilityImpact impact(double before, double after) {
    // March 10, the go-live day, is in neither list: before runs from March 3 to 9, after from
    // March 11 to 17. The two arguments are averages per day, not totals.
    VisibilityImpact value;
    value.version = "2.1";
    value.liveDate = "2025-03-10";
    value.reportedThrough = "2025-03-17";
    value.days = 7;
    value.beforeDays = days("2025-03-03", 7);
    value.afterDays = days("2025-03-11", 7);
    value.before.impressions = before;
    value.after.impressions = after;
    return value;
}

CountryVisibility country(const std::string& territory, double before, double after,
                          bool newLanguage = false) {
    // Every flag is set so that the country takes part in all comparisons. A test clears one flag
    // to see the country left out or a side shown as unreported.
    CountryVisibility c;
    c.territory = territory;
    c.before.impressions = before;
    c.after.impressions = after;
    c.newLanguage = newLanguage;
    c.discoveryBefore = c.discoveryAfter = c.discoveryComparable = true;
    c.downloadsBefore = c.downloadsAfter = c.downloadsComparable = true;
    return c;
}


TEST(VisibilityTexts, NumberChangeAndDayTexts) {
    // Numbers from 10 up have no decimals, those from 0.1 up have one, and smaller ones have two,
    // except 0 itself. The number of decimals is picked before rounding: 9.96 is below 10, keeps
    // one decimal and becomes "10.0". 10.5 gives "11", so a half goes up and not to the even
    // neighbour.
    const std::pair<double, std::string> numbers[] = {
        {0, "0"}, {0.05, "0.05"}, {-3, "-3.00"}, {0.1, "0.1"}, {9.96, "10.0"}, {10.5, "11"}, {12.4, "12"}};
    for (const auto& [value, text] : numbers)
        EXPECT_EQ(VisibilityImpact::numberText(value), text) << value;
    EXPECT_EQ(VisibilityImpact::changeText(4, 5), "+25%");
    EXPECT_EQ(VisibilityImpact::changeText(4, 3), "-25%");
    // There is no percentage of a zero baseline, so a rise is put in words and no change becomes a
    // dash.
    EXPECT_EQ(VisibilityImpact::changeText(0, 3), "up from 0");
    EXPECT_EQ(VisibilityImpact::changeText(0, 0), "—");
    EXPECT_EQ(VisibilityImpact::shortDay("2025-03-05"), "Mar 5");
    // Text that is no date comes back as it is.
    EXPECT_EQ(VisibilityImpact::shortDay("soon"), "soon");
}

TEST(VisibilityTexts, VerdictsByDaysImpressionsAndChange) {
    VisibilityImpact early = impact(100, 200);
    // Six days are one short of the seven needed, so even a doubling gets no direction. The
    // verdict carries the 6 so that the headline can count down.
    early.days = 6;
    EXPECT_EQ(early.verdict(), (Verdict{VKind::tooEarly, 6, 0}));
    // What counts is the baseline: 4 a day is too few and 5 is enough, while 50 afterwards does
    // not make up for 0 before.
    EXPECT_EQ(impact(4, 5).verdict().kind, VKind::tooFew);
    EXPECT_EQ(impact(0, 50).verdict().kind, VKind::tooFew);
    EXPECT_EQ(impact(5, 5).verdict(), (Verdict{VKind::steady, 0, 0}));
    // A change of exactly 3% is still steady; 3.5% counts as up.
    EXPECT_EQ(impact(100, 103).verdict(), (Verdict{VKind::steady, 0, 0.03}));
    EXPECT_EQ(impact(100, 103.5).verdict().kind, VKind::up);
    EXPECT_EQ(impact(100, 80).verdict().kind, VKind::down);
    // Equality includes the size of the change, so the whole verdicts compared above check that
    // number too.
    EXPECT_NE((Verdict{VKind::steady, 0, 0.01}), (Verdict{VKind::steady, 0, 0.02}));
}

TEST(VisibilityTexts, HeadlinesForEachVerdict) {
    VisibilityImpact early = impact(100, 200);
    early.days = 6;
    EXPECT_EQ(early.summary("Lumo"),
              "Too early to tell: Apple has reported 6 full days since 2.1 went live. Lumo judges "
              "after 7, in about 1 more day.");
    // The remaining days are 7 - 1 = 6. This case and the one above swap which of the two counts
    // takes the singular "day".
    early.days = 1;
    EXPECT_EQ(early.summary("Lumo"),
              "Too early to tell: Apple has reported 1 full day since 2.1 went live. Lumo judges "
              "after 7, in about 6 more days.");
    early.days = 0;
    EXPECT_EQ(early.summary("Lumo"), "2.1 went live on Mar 10. Apple hasn't reported a full day since, so "
                                     "there's nothing to compare yet.");
    {
        // The braces end the German locale after this one check. December is used because its
        // German short form ends in a point, which must not be doubled at the end of the sentence.
        lumo::testing::InLocale german("de_DE");
        early.liveDate = "2025-12-05";
        EXPECT_EQ(early.summary("Lumo"), "2.1 went live on 5. Dez. Apple hasn't reported a full day since, so "
                                         "there's nothing to compare yet.")
            << "the date's own point ends the sentence";
        early.liveDate = "2025-03-10";
    }

    // From a doubling on, the rise is written as a factor, with no decimal for a whole one. Below
    // that it is a rounded percentage: 25.4% becomes 25%.
    const std::pair<double, std::string> ups[] = {{250, "2.5×"}, {200, "2×"}, {125.4, "25%"}};
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the headline begins with this text.
    for (const auto& [after, text] : ups)
        EXPECT_EQ(impact(100, after)
                      .summary("Lumo")
                      .rfind("Since 2.1 went live on Mar 10, people seeing Lumo in the App Store went up " +
                                 text + " (",
                             0),
                  0u)
            << text;
    // The percentage comes from the unrounded averages: 2.54 / 9.96 is 25.5%, shown as 26%,
    // whereas the printed 10 and 13 would suggest 30%.
    EXPECT_EQ(impact(9.96, 12.5).summary("Lumo"), "Since 2.1 went live on Mar 10, people seeing Lumo in the "
                                                  "App Store went up 26% (10 → 13 a day), mostly "
                                                  "outside the US.")
        << "no US figures: all of the gain lies outside the US";
    EXPECT_EQ(impact(2.5, 12.04).summary("Lumo").find("(2.5 → 12 a day)") != std::string::npos, true);
    EXPECT_EQ(impact(100, 101).summary("Lumo"), "Since 2.1 went live on Mar 10, about as many people see "
                                                "Lumo in the App Store as before (100 → 101 a day).");
    EXPECT_EQ(impact(4, 5).summary("Lumo"),
              "Since 2.1 went live on Mar 10, too few people have seen Lumo in the App "
              "Store to tell whether anything changed.");

    VisibilityImpact missing = impact(0, 40);
    // Without earlier days the 0 before means "not reported", so the headline must not present 40
    // impressions as a rise from zero.
    missing.beforeDays.clear();
    missing.after.pageViews = 3;
    EXPECT_EQ(missing.summary("Lumo"),
              "Since 2.1 went live on Mar 10, Apple reported 40 impressions and 3 page views "
              "per day. The earlier reports are missing, so the direction is unknown.");

    VisibilityImpact together = impact(5, 5);
    together.combinedWith = VisibilityImpact::CombinedRelease{"2.0", "2025-03-05"};
    // The first 56 characters cover both versions and both dates; the steady wording that follows
    // is checked further up.
    EXPECT_EQ(together.summary("Lumo").substr(0, 56),
              "Since 2.0 and 2.1 went live (Mar 5 and Mar 10), about as");
}

TEST(VisibilityTexts, WhereAGainOrALossCameFrom) {
    VisibilityImpact newLanguages = impact(100, 120);
    // France, with its new language, brings 15 of the 20 gained a day, so the gain is put down to
    // new languages.
    newLanguages.countries = {country("US", 80, 85), country("FR", 20, 35, true)};
    EXPECT_EQ(newLanguages.summary("Lumo"),
              "Since 2.1 went live on Mar 10, people seeing Lumo in the App Store went up "
              "20% (100 → 120 a day), mostly in countries that got a new language.");
    // Now no country has a new language and the US gained just 2 of the 20, so the remaining 18
    // decide the phrase.
    newLanguages.countries = {country("US", 80, 82), country("DE", 20, 38)};
    EXPECT_NE(newLanguages.summary("Lumo").find(", mostly outside the US."), std::string::npos);
    // Once groups with impressions are given, they replace the "mostly" phrase: 10 → 15 is +50%,
    // and 90 → 95 is 5.6%, shown as +6%.
    newLanguages.groups =
        VisibilityImpact::Groups{2, {{"impressions", {10, 15}}}, {{"impressions", {90, 95}}}};
    EXPECT_NE(newLanguages.summary("Lumo").find("(100 → 120 a day). Impressions changed +50% in the markets "
                                                "this update touched and +6% elsewhere."),
              std::string::npos);

    VisibilityImpact down = impact(100, 90);
    // Germany lost 6 of the 10, more than half, which is what "most of it" requires.
    down.countries = {country("DE", 10, 4), country("US", 90, 86)};
    EXPECT_EQ(down.summary("Lumo"),
              "Since 2.1 went live on Mar 10, fewer people see Lumo in the App Store: down 10% "
              "(100 → 90 a day), most of it in Germany.");
    // Germany now lost 5 of the 10, and exactly half is not "most". The US lost the same 5, yet
    // Germany is the one named.
    down.countries = {country("DE", 10, 5), country("US", 90, 85)};
    EXPECT_NE(down.summary("Lumo").find(", with the largest drop in Germany."), std::string::npos)
        << "exactly half";
    EXPECT_NE(impact(8, 7).summary("Lumo").find("down 13%"), std::string::npos)
        << "-12.5% rounds away from zero";
}

TEST(VisibilityTexts, RisingFallingAndGroupedCountries) {
    VisibilityImpact value = impact(10, 10);
    // Japan has by far the largest gain but no comparable discovery figures, so it must not appear
    // among the rising countries.
    CountryVisibility hidden = country("JP", 0, 50);
    hidden.discoveryComparable = false;
    // France and Sweden gain the same 1.2, and Britain and Austria lose the same 1.2, so the
    // expected lists also fix the order of ties. Germany's gain of 0.4 is too small to be listed.
    value.countries = {country("FR", 1, 2.2), country("SE", 1, 2.2), country("DE", 1, 1.4), hidden,
                       country("GB", 3, 1.8), country("AT", 3, 1.8)};
    std::vector<std::string> rising, falling;
    for (const auto& c : value.risingCountries(5))
        rising.push_back(c.territory);
    for (const auto& c : value.fallingCountries(5))
        falling.push_back(c.territory);
    EXPECT_EQ(rising, (std::vector<std::string>{"SE", "FR"}));
    EXPECT_EQ(falling, (std::vector<std::string>{"AT", "GB"}));
    EXPECT_EQ(value.risingCountries(1).size(), 1u);

    // France is the changed group: 10 → 20 is 1.0. The US is elsewhere: 100 → 110 is 0.1. The gap
    // is their difference in percentage points, 100 - 10 = 90.
    value.countries = {country("FR", 10, 20, true), country("US", 100, 110)};
    const auto split = value.groupChange();
    ASSERT_TRUE(split);
    EXPECT_DOUBLE_EQ(*split->changed, 1.0);
    EXPECT_DOUBLE_EQ(*split->elsewhere, 0.1);
    EXPECT_DOUBLE_EQ(*split->gap, 90);
    value.groups = VisibilityImpact::Groups{1, {{"pageViews", {1, 2}}}, {}};
    EXPECT_EQ(value.groupChange(), split) << "without impressions figures the split by language is used";
    value.countries = {country("US", 100, 110)};
    value.groups.reset();
    EXPECT_EQ(value.groupChange(), std::nullopt) << "no country got a new language";
}

TEST(VisibilityTexts, DownloadsJudgedOverTheSameNumberOfDays) {
    VisibilityImpact value = impact(10, 10);
    // Downloads are held per day and shown as totals over the week: 2 × 7 = 14 and 3 × 7 = 21.
    value.before.firstDownloads = 2;
    value.after.firstDownloads = 3;
    EXPECT_EQ(value.downloadsSentence(), "First downloads went from 14 to 21 over 7 days on each side.");
    EXPECT_EQ(value.downloadsChange()->before + value.downloadsChange()->after, 35);
    // The baseline still reads 14, not 2 × 5 = 10, because the daily average is scaled to the 7
    // days after release.
    value.downloadBaselineDays = 5;
    EXPECT_EQ(value.downloadsSentence(), "First downloads went from 14 to 21 over 7 days after release, "
                                         "using a 5-day baseline scaled to match.");
    EXPECT_EQ(value.downloadsHeadline(), "First downloads held steady") << "14 → 21 is a small change";
    // With fewer than 7 days of downloads the headline gives no judgement, whatever the averages
    // are.
    value.downloadDays = 5;
    EXPECT_EQ(value.downloadsHeadline(), "Waiting for a full week");
    value.downloadDays = 7;
    // One a day makes 7 on each side, too few for a direction, even though the week is complete
    // again.
    value.before.firstDownloads = value.after.firstDownloads = 1;
    EXPECT_EQ(value.downloadsHeadline(), "Too few downloads to judge");
    // With no baseline days there is nothing to compare, and this comes before any judgement of
    // the amounts.
    value.downloadBaselineDays = 0;
    EXPECT_EQ(value.downloadsText(),
              "Waiting for download reports. Apple has yet to report comparable first downloads.");
}

TEST(VisibilityTexts, WindowPhrases) {
    VisibilityImpact value = impact(10, 10);
    EXPECT_EQ(value.windowText(), "7 full days each side");
    value.beforeDays.resize(5);
    // The fields are the day, its page views from outside the App Store, the usual figure and the
    // main countries. A day in this list is what adds "unusual days left out" to the phrase.
    value.excludedDays = {{"2025-03-02", 90, 3, {}}};
    EXPECT_EQ(value.windowText(),
              "7 full days after; before has 5 usable days (unusual days left out), scaled to 7");
    value.beforeDays.clear();
    // The phrase counts the list of days after release: days is still 7 here, but the text says 1.
    value.afterDays.resize(1);
    EXPECT_EQ(value.windowText(), "1 full day after release, no baseline reports");
    // With both lists empty the wording returns to "each side" instead of mentioning a missing
    // baseline.
    value.afterDays.clear();
    value.days = 0;
    EXPECT_EQ(value.windowText(), "0 full days each side");
}

TEST(VisibilityTexts, TheReportForAgents) {
    VisibilityImpact value = impact(20, 30);
    value.before.pageViews = 2;
    value.after.pageViews = 4;
    value.before.firstDownloads = 1;
    value.after.firstDownloads = 2;
    value.downloadsFromSales = true;
    value.excludedDays = {{"2025-03-01", 90, 3.5, {"US", "DE"}}, {"2025-03-02", 40, 3.5, {}}};
    value.countries = {country("US", 15, 20), country("FR", 5, 10, true)};
    // Downloads before must now read "unreported" for France, which is different from the 0 shown
    // for the US.
    value.countries[1].downloadsBefore = false;
    // The 40 is the most countries to list, and the last argument narrows the list to one country.
    const std::string report = value.report("Lumo", 40, std::nullopt);
    // The rates are taken from the daily averages: 2 / 20 is 10.0% and 4 / 30 is 13.3%, while
    // downloads stay at 1 / 2 and 2 / 4. By language, France doubles from 5 to 10, and the US goes
    // from 15 to 20, 33.3%. The first downloads of the countries are 0 because the helper sets
    // none.
    const std::string expected =
        "First downloads rose. First downloads went from 7 to 14 over 7 days on each side.\n"
        "Since 2.1 went live on Mar 10, people seeing Lumo in the App Store went up 50% (20 → 30 a day), "
        "mostly in "
        "countries that got a new language.\n"
        "Window: 7 full days each side (go-live day left out). Before 2025-03-03…2025-03-09, after "
        "2025-03-11…2025-03-17. Discovery reports run through 2025-03-17.\n"
        "Left out 2025-03-01: 90 page views from outside the App Store (usual day 3.5), mostly US, DE.\n"
        "Left out 2025-03-02: 40 page views from outside the App Store (usual day 3.5).\n"
        "Per day, before → after:\n"
        "  Impressions (seen in the App Store): 20 → 30 (+50%); from search 0 → 0\n"
        "  Page views: 2.0 → 4.0 (+100%)\n"
        "  First downloads (sales reports): 1.0 → 2.0 (+100%)\n"
        "  Opened the page (page views ÷ impressions): 10.0% → 13.3%\n"
        "  Downloaded (downloads ÷ page views): 50.0% → 50.0%\n"
        "Impressions change in countries that got a new language: 100.0%; everywhere else: 33.3%.\n"
        "Countries (impressions and page views per day, first downloads over the comparison window; * = new "
        "language):\n"
        "  US seen 15→20 · views 0→0 · first downloads 0→0 over 7 days\n"
        "  FR* seen 5.0→10 · views 0→0 · first downloads unreported→0 over 7 days\n"
        "Apple leaves out countries and days with very few visitors (privacy), so small countries may be "
        "missing.";
    EXPECT_EQ(report, expected);

    // The code is given in small letters and shown in capitals. Germany has no row in this value,
    // so a sentence takes the place of the list.
    const std::string onlyDE = value.report("Lumo", 40, "de");
    EXPECT_NE(onlyDE.find("\n  No country comparison reported for DE.\nApple leaves out"), std::string::npos);
    // 45 countries with room for 40 leave the 5 that the closing line counts.
    value.countries.resize(45, country("SE", 1, 1));
    const std::string capped = value.report("Lumo", 40, std::nullopt);
    EXPECT_NE(capped.find("\n  …and 5 more\n"), std::string::npos);

    // The half second must survive as ".500" in the printed UTC time. A value without cachedAt has
    // no such line, as the full text above shows.
    value.cachedAt = 1'741'600'000.5;
    value.combinedWith = VisibilityImpact::CombinedRelease{"2.0", "2025-03-06"};
    const std::string cached = value.report("Lumo", 1, std::nullopt);
    EXPECT_NE(
        cached.find(
            "\nOffline copy saved 2025-03-10T09:46:40.500Z.\nMeasured together with 2.0 (live 2025-03-06), "
            "less than a week earlier.\n"),
        std::string::npos);
}

} // namespace visibility_texts_tests
