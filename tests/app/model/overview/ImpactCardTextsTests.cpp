/*
 * Checks the wording, thresholds and colours of the card that compares downloads before and after
 * a release, with hand-built values as the sole input. The builders fill only the fields a case
 * needs, so a total in an expected string is the sum of the country rows passed in. Most cases
 * call one function on its own. The daily chart needs two calls in order: dailyLook reduces the
 * days to averages and a scale, then dayLook judges a single day against that result.
 */
#include "app/model/overview/ImpactCardTexts.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

CountryImpact cardCountry(const std::string& code, int64_t before, int64_t after) {
    CountryImpact impact;
    impact.country = code;
    impact.downloadsBefore = before;
    impact.downloadsAfter = after;
    return impact;
}

// The version set here is the 2.1 that the expected headlines repeat; only the window length and
// the countries vary between cases.
ReleaseImpact cardImpact(int64_t days, std::vector<CountryImpact> countries) {
    ReleaseImpact impact;
    impact.version = "2.1";
    impact.liveDate = "2026-03-10";
    impact.days = days;
    impact.countries = std::move(countries);
    return impact;
}

// The day itself stays 0 because these cases judge days by count and flags, not by position on the
// axis.
ImpactLists::DayDownloads cardDay(int64_t downloads, bool after, bool excluded = false) {
    return {0, downloads, after, excluded};
}

TEST(ImpactCardTexts, StateFollowsTheVendorNumberAndTheImpact) {
    using State = ImpactCardTexts::State;
    // An unset and an empty vendor number give the same state, and that state wins even when an
    // impact is present. Only with a number does the second argument choose between waiting and
    // full.
    EXPECT_EQ(ImpactCardTexts::state(std::nullopt, true), State::needsVendorNumber);
    EXPECT_EQ(ImpactCardTexts::state(std::string(), true), State::needsVendorNumber);
    EXPECT_EQ(ImpactCardTexts::state(std::string("8"), false), State::waiting);
    EXPECT_EQ(ImpactCardTexts::state(std::string("8"), true), State::full);
    // With the first argument true the reading text hides the stored message. With false the
    // message is shown, and the long default is the last resort when there is none.
    EXPECT_EQ(ImpactCardTexts::waitingText(true, std::string("Read 3 days")), "Reading sales reports…");
    EXPECT_EQ(ImpactCardTexts::waitingText(false, std::string("Read 3 days")), "Read 3 days");
    EXPECT_EQ(ImpactCardTexts::waitingText(false, std::nullopt),
              "No sales reports since this version went live yet. Apple publishes each day's report the next "
              "day.");
}

TEST(ImpactCardTexts, HeadlineSaysDayOrDaysAndJudgesOnlyEnoughDownloads) {
    EXPECT_EQ(ImpactCardTexts::summary(cardImpact(1, {}), "", "the 1 before"),
              "First downloads in the 1 day since 2.1 went live, against the 1 before.");
    EXPECT_EQ(ImpactCardTexts::summary(cardImpact(14, {}), " (about Mar 3)", "the 14 before"),
              "First downloads in the 14 days since 2.1 went live (about Mar 3), against the 14 before.");

    // The judgement looks at both windows together: 5 + 10 = 15 is too few, 8 + 12 = 20 is enough.
    // Starting from 0 there is no ratio to state, so 0 → 30 has no change. The 5 → 10 case still
    // has a change value; only the wording holds back.
    const struct {
        int64_t before, after;
        const char* line;
        bool hasChange;
    } cases[] = {
        {0, 30, "0 → 30 downloads", false},
        {5, 10, "5 → 10 downloads, too few to judge", true},
        {8, 12, "8 → 12 downloads", true}, // exactly 20 is enough
    };
    for (const auto& c : cases) {
        const auto impact = cardImpact(7, {cardCountry("DE", c.before, c.after)});
        EXPECT_EQ(ImpactCardTexts::totalsLine(impact), c.line);
        EXPECT_EQ(ImpactCardTexts::totalChange(impact).has_value(), c.hasChange) << c.line;
    }
}

TEST(ImpactCardTexts, CountryLinesNameSixAndCountTheSilentOnes) {
    // With no countries there is no line at all, rather than a line that counts zero.
    EXPECT_FALSE(ImpactCardTexts::firstDownloadsLine({}));
    EXPECT_EQ(ImpactCardTexts::firstDownloadsLine({"Peru"}),
              "1 more country had its first download or two: Peru");
    EXPECT_EQ(ImpactCardTexts::firstDownloadsLine({"A", "B", "C", "D", "E", "F"}),
              "6 more countries had their first download or two: A, B, C, D, E, F");
    // The seventh name gives way to the ellipsis, but the count in front still says 7.
    EXPECT_EQ(ImpactCardTexts::firstDownloadsLine({"A", "B", "C", "D", "E", "F", "G"}),
              "7 more countries had their first download or two: A, B, C, D, E, F…");

    // One download before is enough to keep a country out of this count, and with nobody left to
    // count the line disappears.
    EXPECT_FALSE(ImpactCardTexts::noDownloadsLine(cardImpact(7, {cardCountry("DE", 1, 0)})));
    EXPECT_EQ(ImpactCardTexts::noDownloadsLine(cardImpact(7, {cardCountry("DE", 0, 0)})),
              "1 other country had no downloads before or after.");
    // A negative sum (refunds) is not "no downloads".
    EXPECT_EQ(ImpactCardTexts::noDownloadsLine(cardImpact(
                  7, {cardCountry("DE", 0, 0), cardCountry("FR", 0, 0), cardCountry("IT", 0, -2)})),
              "2 other countries had no downloads before or after.");
}

TEST(ImpactCardTexts, ShowAllButtonAppearsFromNineRowsAndExpandsToEveryRow) {
    EXPECT_FALSE(ImpactCardTexts::showAllLabel(8, false));
    EXPECT_EQ(ImpactCardTexts::shownRows(8, false), 8u);
    EXPECT_EQ(ImpactCardTexts::showAllLabel(9, false), "All 9 countries");
    // The button and the row limit have to agree: at nine rows the collapsed list still shows
    // eight, which is the first size where the button has something to reveal.
    EXPECT_EQ(ImpactCardTexts::shownRows(9, false), 8u);
    EXPECT_EQ(ImpactCardTexts::showAllLabel(9, true), "Show fewer");
    EXPECT_EQ(ImpactCardTexts::shownRows(9, true), 9u);
    EXPECT_EQ(ImpactCardTexts::showAllLabel(100, false), "All 100 countries");
    EXPECT_EQ(ImpactCardTexts::shownRows(100, true), 100u);
}

TEST(ImpactCardTexts, DailyChartAveragesLeaveOutSpikesAndColourAfterDaysAgainstTheOldAverage) {
    // The excluded 40 is kept out of the old average, so before is (2 + 4) / 2 = 3 and after is (3
    // + 2) / 2 = 2.5. The scale does include it, giving 1.15 * 40 = 46.
    const std::vector<ImpactLists::DayDownloads> days = {
        cardDay(2, false), cardDay(40, false, true), cardDay(4, false), cardDay(3, true), cardDay(2, true)};
    const auto look = ImpactCardTexts::dailyLook(days);
    EXPECT_DOUBLE_EQ(look.beforeAverage, 3.0);
    EXPECT_DOUBLE_EQ(look.afterAverage, 2.5);
    EXPECT_TRUE(look.hasExcluded);
    EXPECT_DOUBLE_EQ(look.yTop, 1.15 * 40) << "a left-out day still sets the scale";
    using Look = ImpactCardTexts::DayLook;
    // This day is both before the release and excluded, so exclusion has to be decided first.
    EXPECT_EQ(ImpactCardTexts::dayLook(days[1], look), Look::excluded);
    EXPECT_EQ(ImpactCardTexts::dayLook(days[0], look), Look::before);
    EXPECT_EQ(ImpactCardTexts::dayLook(days[3], look), Look::above) << "exactly the old average is good";
    EXPECT_EQ(ImpactCardTexts::dayLook(days[4], look), Look::below);

    // Without a spike the tallest ordinary day sets the scale: 1.15 * 4 = 4.6.
    const auto quiet = ImpactCardTexts::dailyLook({cardDay(4, false), cardDay(1, true)});
    EXPECT_DOUBLE_EQ(quiet.yTop, 4.6);
    EXPECT_FALSE(quiet.hasExcluded);
    // With no days before the release there is no old average to fall short of, so even a day with
    // 0 downloads counts as above.
    const auto afterOnly = ImpactCardTexts::dailyLook({cardDay(1, true)});
    EXPECT_FALSE(afterOnly.hasBefore);
    EXPECT_EQ(ImpactCardTexts::dayLook(cardDay(0, true), afterOnly), Look::above);
}

TEST(ImpactCardTexts, SettleBandOnlyWhileTheWindowIsShortOfFourWeeks) {
    const std::vector<ImpactLists::DayDownloads> days = {cardDay(1, true)};
    // The end is counted from the live time, not from the end of the 7-day window. A full 28 days,
    // an unknown live time or an empty chart each leave the band out.
    EXPECT_EQ(ImpactCardTexts::settleEnd(1000.0, 7, days), 1000.0 + 28 * 86'400);
    EXPECT_FALSE(ImpactCardTexts::settleEnd(1000.0, 28, days));
    EXPECT_FALSE(ImpactCardTexts::settleEnd(std::nullopt, 7, days));
    EXPECT_FALSE(ImpactCardTexts::settleEnd(1000.0, 7, {}));
}

TEST(ImpactCardTexts, CountryBarsJudgeNewCountriesAndSmallChanges) {
    // The bar and the change text are judged separately. In 0 → 5 the flag for a new country alone
    // turns the bar good, while the text stays at too few. 0 → 25 passes the limit but has no
    // ratio, so it reads as new. A move of 2% keeps a neutral tone, and 50% either way is
    // coloured.
    const struct {
        int64_t before, after;
        bool isNew;
        Tone bar;
        const char* change;
        Tone changeTone;
    } cases[] = {
        {0, 5, true, Tone::good, "too few", Tone::none},
        {0, 5, false, Tone::none, "too few", Tone::none},
        {0, 25, false, Tone::good, "new", Tone::good},
        {100, 102, false, Tone::none, nullptr, Tone::none},
        {100, 150, false, Tone::good, nullptr, Tone::good},
        {100, 50, false, Tone::bad, nullptr, Tone::bad},
    };
    for (const auto& c : cases) {
        const auto row = cardCountry("DE", c.before, c.after);
        EXPECT_EQ(ImpactCardTexts::barTone(row, c.isNew), c.bar) << c.before << "→" << c.after;
        const auto change = ImpactCardTexts::changeText(row);
        // A null text means the case checks only the tone.
        if (c.change) {
            EXPECT_EQ(change.text, c.change);
        }
        EXPECT_EQ(change.tone, c.changeTone) << c.before << "→" << c.after;
    }
}

TEST(ImpactCardTexts, SalesLineNamesBothWindowsAndTheChange) {
    auto row = cardCountry("DE", 1, 1);
    EXPECT_EQ(ImpactCardTexts::salesLine(row), "No sales in either window");
    // Sales before are still unset and read as 0, so no percentage follows; 12.4 is shown as 12.
    row.salesAfter = 12.4;
    row.currency = "EUR";
    EXPECT_EQ(ImpactCardTexts::salesLine(row), "Sales 0 → 12 EUR");
    row.salesBefore = 20;
    row.salesAfter = 10;
    EXPECT_EQ(ImpactCardTexts::salesLine(row), "Sales 20 → 10 EUR (-50%)");
    row.salesAfter = 30;
    row.currency.reset();
    EXPECT_EQ(ImpactCardTexts::salesLine(row), "Sales 20 → 30  (+50%)");
}

TEST(ImpactCardTexts, EarlierUpdatesStandNewestLastWithCappedBars) {
    auto release = [](const std::string& version, int64_t before, int64_t after) {
        ReleaseImpact impact = cardImpact(7, {cardCountry("DE", before, after)});
        impact.version = version;
        return impact;
    };
    // The releases go in newest first and come out oldest first. 1.1 rose by (40 - 10) / 10 =
    // 300%, so its bar stops at 150 while the label keeps the real figure.
    const auto bars =
        ImpactCardTexts::earlierBars({release("1.3", 0, 9), release("1.2", 5, 9), release("1.1", 10, 40)});
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(bars[0].version, "1.1");
    EXPECT_DOUBLE_EQ(bars[0].height, 150);
    EXPECT_EQ(bars[0].label, "+300%");
    EXPECT_EQ(bars[1].label, "few");
    EXPECT_FALSE(bars[1].enough);
    // 0 + 9 is also below the limit of 20, but a missing change is settled first, so the label is
    // a dash and not few.
    EXPECT_FALSE(bars[2].change);
    EXPECT_EQ(bars[2].label, "—");

    // A fall to zero is -100%, and 40 + 0 downloads are enough to judge it.
    const auto drop = ImpactCardTexts::earlierBars({release("2.0", 40, 0)});
    EXPECT_DOUBLE_EQ(drop[0].height, -100);
    EXPECT_EQ(drop[0].label, "-100%");
    EXPECT_EQ(drop[0].tone, Tone::bad);
}

} // namespace
} // namespace lumo
